import { Download, RefreshCw } from "lucide-react";
import { frameStore } from "../../lib/frame/frameState";
import { formatCount } from "../../lib/numberFormat";
import { useStoreState } from "../../lib/store";
import { MessageLine } from "../../components/MessageLine";
import { InvoiceActionPanel, InvoiceTable } from "./InvoicePanels";
import { OrderDetailPanel } from "./OrderDetailPanel";
import { OrderListPanel } from "./OrderListPanel";
import { handleImportOrders } from "./orderActions";
import { ImportProgressCard, OrderWorkflowPanel } from "./OrderWorkflowPanels";
import { isOrdersBusy, loadOrdersOverview, ordersStore } from "./ordersState";
import { filterOrders, selectedOrderOf } from "./ordersModel";
import { ProviderFormPanel, ProviderTable } from "./ProviderPanels";
import "./orders.css";

/** Marketplace orders and their invoices: import, list and detail, the invoice steps, providers. */
export function OrdersScreen() {
  const state = useStoreState(ordersStore);
  const progress = useStoreState(frameStore).orderImportProgress;
  const busy = isOrdersBusy(state);
  const { overview } = state;
  const orders = filterOrders(overview?.recent_orders ?? [], state.search, state.statusFilter);
  const selected = selectedOrderOf(orders, state.clickedOrderId);
  return (
    <section className="orders-screen">
      <header className="topbar">
        <div>
          <h1>Siparişler</h1>
          <p>
            Aktif pazaryerlerindeki siparişleri içeri alın, ürün eşleşmelerini ve fatura hazırlığını
            tek ekranda takip edin.
          </p>
        </div>
        <div className="topbar-actions">
          <button
            type="button"
            className="primary-action secondary"
            disabled={busy}
            onClick={() => void loadOrdersOverview()}
          >
            <RefreshCw size={18} aria-hidden="true" />
            Yenile
          </button>
          <button
            type="button"
            className="primary-action"
            disabled={busy}
            onClick={() => void handleImportOrders()}
          >
            <Download size={18} aria-hidden="true" />
            Siparişleri İçeri Al
          </button>
        </div>
      </header>
      <MessageLine notice={state.message} />
      {progress && <ImportProgressCard progress={progress} />}
      <div className="metrics-grid" aria-label="Sipariş özeti">
        <Counter label="Toplam sipariş" value={overview?.order_count} note="İçeri alınan pazaryeri siparişi" />
        <Counter
          label="Fatura bekleyen"
          value={overview?.pending_invoice_count}
          note="Taslak oluşturulması gereken"
        />
        <Counter
          label="Taslak fatura"
          value={overview?.draft_invoice_count}
          note="Belgeye çevrilmeyi bekleyen"
        />
        <Counter
          label="Pazaryerine giden"
          value={overview?.submitted_invoice_count}
          note="Link gönderimi tamamlanan"
        />
      </div>
      <OrderWorkflowPanel state={state} busy={busy} />
      <div className="orders-split-layout">
        <OrderListPanel state={state} orders={orders} selected={selected} />
        <OrderDetailPanel state={state} selected={selected} busy={busy} />
      </div>
      <InvoiceActionPanel overview={overview} busy={busy} />
      <div className="orders-tables">
        <InvoiceTable state={state} busy={busy} />
        <ProviderTable accounts={state.providerAccounts} />
        <ProviderFormPanel form={state.providerForm} isSaving={state.isSavingProvider} />
      </div>
    </section>
  );
}

function Counter({ label, value, note }: { label: string; value: number | undefined; note: string }) {
  return (
    <div className="metric-card">
      <span>{label}</span>
      <strong>{formatCount(value ?? 0)}</strong>
      <small>{note}</small>
    </div>
  );
}
