import { formatMoney } from "../../lib/numberFormat";
import type { OrderSummaryDto } from "../../lib/records/orders";
import { orderInvoiceLabel, orderInvoiceTone } from "./invoiceMarks";
import { selectOrder } from "./orderDetail";
import {
  INVOICE_STATUS_FILTERS,
  orderPillText,
  orderRowMeta,
  orderTitle,
} from "./ordersModel";
import { ordersStore, type OrdersState } from "./ordersState";

interface OrderListPanelProps {
  state: OrdersState;
  /** The overview's orders that pass the search and the status choice. */
  orders: OrderSummaryDto[];
  selected: OrderSummaryDto | null;
}

/** The overview's newest orders, searched and filtered in the page. */
export function OrderListPanel({ state, orders, selected }: OrderListPanelProps) {
  let body;
  if (state.isLoadingOverview && !state.overview) {
    body = <div className="empty-row">Siparişler yükleniyor.</div>;
  } else if (orders.length === 0) {
    body = <div className="empty-row">Bu filtrelerle gösterilecek sipariş yok.</div>;
  } else {
    body = (
      <div className="orders-list" role="listbox" aria-label="Siparişler">
        {orders.map((order) => (
          <OrderRow key={order.id} order={order} isSelected={order.id === selected?.id} />
        ))}
      </div>
    );
  }
  return (
    <section className="panel orders-list-panel">
      <div>
        <h2>Sipariş Listesi</h2>
        <p>Son içeri alınan siparişleri arayın, fatura durumuna göre süzün ve işlem başlatın.</p>
      </div>
      <div className="orders-list-filters">
        <input
          type="search"
          aria-label="Sipariş ara"
          placeholder="Sipariş no, pazaryeri kodu veya durum ara"
          value={state.search}
          onChange={(event) => ordersStore.update({ search: event.target.value })}
        />
        <select
          aria-label="Fatura durumu"
          value={state.statusFilter}
          onChange={(event) => ordersStore.update({ statusFilter: event.target.value })}
        >
          {INVOICE_STATUS_FILTERS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </div>
      {body}
    </section>
  );
}

function OrderRow({ order, isSelected }: { order: OrderSummaryDto; isSelected: boolean }) {
  return (
    <button
      type="button"
      role="option"
      aria-selected={isSelected}
      className={isSelected ? "order-card-row selected" : "order-card-row"}
      onClick={() => selectOrder(order.id)}
    >
      <span className="order-card-line">
        <strong>{orderTitle(order)}</strong>
        <strong className="order-card-amount">
          {formatMoney(order.gross_total, order.currency)}
        </strong>
      </span>
      <span className="order-card-line">
        <small>{orderRowMeta(order)}</small>
        <span className={`status-badge ${orderInvoiceTone(order)}`}>
          {orderPillText(order, orderInvoiceLabel(order))}
        </span>
      </span>
    </button>
  );
}
