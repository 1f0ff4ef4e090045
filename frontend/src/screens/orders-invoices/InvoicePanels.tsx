import { FileCheck2, FilePlus2, ListOrdered, Send } from "lucide-react";
import { formatShortDateTime } from "../../lib/dateFormat";
import type { InvoiceSummaryDto, OrdersInvoicesOverviewDto } from "../../lib/records/orders";
import {
  handleCreatePendingDrafts,
  handleIssueDrafts,
  handleIssueInvoice,
  handleQueueWorkflow,
  handleSubmitInvoice,
  handleSubmitLinks,
} from "./orderActions";
import { submissionText, TEST_INVOICE_MARK, TEST_INVOICE_NOTE } from "./invoiceMarks";
import { invoiceRowAction, invoiceStatusLabel, invoiceStatusTone, invoiceTitle } from "./ordersModel";
import type { OrdersState } from "./ordersState";

interface InvoiceActionPanelProps {
  overview: OrdersInvoicesOverviewDto | null;
  busy: boolean;
}

/** The invoice steps as batches, and the whole workflow as queued jobs. */
export function InvoiceActionPanel({ overview, busy }: InvoiceActionPanelProps) {
  return (
    <section className="panel invoice-action-panel">
      <div>
        <span className="section-kicker">Fatura işlemleri</span>
        <h2>Bekleyen siparişleri toplu fatura akışına alın.</h2>
        <p>
          Fatura sağlayıcı ayarları tamamlandıktan sonra taslak, belge ve pazaryeri gönderim
          adımları buradan yürütülür.
        </p>
      </div>
      <div className="invoice-action-buttons">
        <button
          type="button"
          className="primary-action secondary"
          disabled={busy}
          onClick={() => void handleQueueWorkflow()}
        >
          <ListOrdered size={18} aria-hidden="true" />
          Akışı Kuyruğa Al
        </button>
        <button
          type="button"
          className="primary-action secondary"
          disabled={busy || !overview?.pending_invoice_count}
          onClick={() => void handleCreatePendingDrafts()}
        >
          <FilePlus2 size={18} aria-hidden="true" />
          Bekleyen Taslakları Oluştur
        </button>
        <button
          type="button"
          className="primary-action secondary"
          disabled={busy || !overview?.draft_invoice_count}
          onClick={() => void handleIssueDrafts()}
        >
          <FileCheck2 size={18} aria-hidden="true" />
          Taslakları Belgeye Çevir
        </button>
        <button
          type="button"
          className="primary-action"
          disabled={busy || !overview?.pending_marketplace_submission_count}
          onClick={() => void handleSubmitLinks()}
        >
          <Send size={18} aria-hidden="true" />
          Linkleri Pazaryerine Gönder
        </button>
      </div>
    </section>
  );
}

/** The overview's newest invoices, each with the one step it can take next. */
export function InvoiceTable({ state, busy }: { state: OrdersState; busy: boolean }) {
  const invoices = state.overview?.recent_invoices ?? [];
  let rows;
  if (state.isLoadingOverview && !state.overview) {
    rows = <div className="empty-row">Faturalar yükleniyor.</div>;
  } else if (invoices.length === 0) {
    rows = <div className="empty-row">Henüz fatura kaydı yok.</div>;
  } else {
    rows = invoices.map((invoice) => <InvoiceRow key={invoice.id} invoice={invoice} busy={busy} />);
  }
  return (
    <section className="panel table-panel">
      <div className="panel-header compact">
        <h2>Son Faturalar</h2>
      </div>
      <div className="data-table invoice-table">
        <div className="table-header invoice-table-row">
          <span>Fatura</span>
          <span>Pazaryeri</span>
          <span>Sağlayıcı</span>
          <span>Durum</span>
          <span>Gönderim</span>
          <span>Aksiyon</span>
        </div>
        {rows}
      </div>
    </section>
  );
}

function InvoiceRow({ invoice, busy }: { invoice: InvoiceSummaryDto; busy: boolean }) {
  const action = invoiceRowAction(invoice);
  return (
    <div className="table-row invoice-table-row">
      <span className="invoice-cell-main">
        <strong>{invoiceTitle(invoice)}</strong>
        <small>{formatShortDateTime(invoice.issued_at ?? invoice.updated_at)}</small>
        {invoice.is_test && (
          <span className="status-badge warning" title={TEST_INVOICE_NOTE}>
            {TEST_INVOICE_MARK}
          </span>
        )}
      </span>
      <span>{invoice.marketplace_name}</span>
      <span>{invoice.provider_code || "-"}</span>
      <span>
        <span className={`status-badge ${invoiceStatusTone(invoice.status)}`}>
          {invoiceStatusLabel(invoice.status)}
        </span>
      </span>
      <span className={invoice.marketplace_submission_status === "failed" ? "invoice-failed" : undefined}>
        {submissionText(invoice)}
      </span>
      <span>
        <button
          type="button"
          className="small-action"
          disabled={busy || !action.enabled}
          onClick={() =>
            void (action.kind === "issue"
              ? handleIssueInvoice(invoice.id)
              : handleSubmitInvoice(invoice.id))
          }
        >
          {action.label}
        </button>
      </span>
    </div>
  );
}
