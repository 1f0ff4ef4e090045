import { FilePlus2 } from "lucide-react";
import { useEffect } from "react";
import { formatDateTime } from "../../lib/dateFormat";
import { formatMoney } from "../../lib/numberFormat";
import type { MarketplaceOrderDetailDto, OrderSummaryDto } from "../../lib/records/orders";
import {
  orderInvoiceLabel,
  orderInvoiceTone,
  TEST_INVOICE_MARK,
  TEST_INVOICE_NOTE,
} from "./invoiceMarks";
import { handleCreateDraft } from "./orderActions";
import { showOrderDetail } from "./orderDetail";
import { orderStatusLabel, orderTime, orderTitle } from "./ordersModel";
import type { OrdersState } from "./ordersState";

interface OrderDetailPanelProps {
  state: OrdersState;
  selected: OrderSummaryDto | null;
  busy: boolean;
}

/** The selected order: its facts from the list, then its lines and draft readiness. */
export function OrderDetailPanel({ state, selected, busy }: OrderDetailPanelProps) {
  const selectedId = selected?.id ?? null;
  useEffect(() => {
    void showOrderDetail(selectedId);
  }, [selectedId]);

  if (!selected) {
    return (
      <section className="panel order-detail-panel">
        <div className="empty-row">Detay görmek için bir sipariş seçin.</div>
      </section>
    );
  }
  const facts: Array<[string, string]> = [
    ["Pazaryeri sipariş kodu", selected.marketplace_order_id],
    ["Sipariş durumu", orderStatusLabel(selected.status)],
    ["Kalem / eşleşme", `${selected.item_count} kalem · ${selected.matched_item_count} eşleşti`],
    ["Tutar", formatMoney(selected.gross_total, selected.currency)],
    ["Son güncelleme", formatDateTime(selected.updated_at)],
  ];
  const detail = state.detail?.id === selected.id ? state.detail : null;
  return (
    <section className="panel order-detail-panel" aria-label="Seçili sipariş">
      <div className="order-detail-head">
        <div>
          <span className="section-kicker">Seçili sipariş</span>
          <h2>{orderTitle(selected)}</h2>
          <p>{`${selected.marketplace_name} · ${orderTime(selected)}`}</p>
        </div>
        <span className={`status-badge ${orderInvoiceTone(selected)}`}>
          {orderInvoiceLabel(selected)}
        </span>
      </div>
      {selected.invoice_is_test && (
        <div className="test-invoice-note">
          <span className="status-badge warning">{TEST_INVOICE_MARK}</span>
          <span>{TEST_INVOICE_NOTE}</span>
        </div>
      )}
      <dl className="order-detail-facts">
        {facts.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <button
        type="button"
        className="primary-action"
        disabled={selected.invoice_status !== "pending" || busy}
        onClick={() => void handleCreateDraft(selected.id)}
      >
        <FilePlus2 size={18} aria-hidden="true" />
        Fatura Taslağı Oluştur
      </button>
      {state.isLoadingDetail && <p className="order-detail-note">Sipariş kalemleri yükleniyor.</p>}
      {state.detailError && (
        <p className="order-detail-note danger" role="alert">
          {state.detailError}
        </p>
      )}
      {detail && <OrderLines detail={detail} />}
    </section>
  );
}

function OrderLines({ detail }: { detail: MarketplaceOrderDetailDto }) {
  return (
    <>
      {detail.readiness_messages.length > 0 ? (
        <div className="order-readiness-warning" role="alert">
          <strong>Fatura hazırlığı için kontrol gerekiyor</strong>
          <span>{detail.readiness_messages.join(", ")}</span>
        </div>
      ) : (
        <div className="order-readiness-ok">Fatura taslağı için temel bilgiler hazır.</div>
      )}
      <h3 className="order-lines-title">Sipariş Kalemleri</h3>
      {detail.items.length === 0 ? (
        <div className="empty-row">Bu sipariş için kalem yok.</div>
      ) : (
        <ul className="order-lines">
          {detail.items.map((item) => {
            const matched = item.product_id !== null || item.variant_id !== null;
            return (
              <li key={item.id}>
                <div>
                  <strong>{item.product_name}</strong>
                  <small>
                    {`Barkod: ${item.barcode || "-"} · SKU: ${item.sku || "-"} · Adet: ${item.quantity}`}
                  </small>
                  <small>
                    {item.matched_product_name
                      ? `Local ürün: ${item.matched_product_name}${item.matched_variant_sku ? ` / ${item.matched_variant_sku}` : ""}`
                      : "Ürün havuzunda eşleşme bekliyor."}
                  </small>
                </div>
                <div className="order-line-side">
                  <strong>{formatMoney(item.line_total, detail.currency)}</strong>
                  <span className={`status-badge ${matched ? "success" : "muted"}`}>
                    {matched ? "Eşleşti" : "Eşleşmedi"}
                  </span>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </>
  );
}
