// What the orders screen says about an invoice beyond its status: that it came from the built-in
// test provider, and that a link recorded as submitted was only prepared because the account's
// invoice submission is not live.
import type { StatusTone } from "../../lib/labels";
import type {
  InvoiceMarketplaceSubmissionResultDto,
  InvoiceSummaryDto,
  OrderSummaryDto,
} from "../../lib/records/orders";
import { invoiceStatusLabel, invoiceStatusTone } from "./ordersModel";

export const TEST_INVOICE_MARK = "Test faturası";

export const TEST_INVOICE_NOTE =
  "Yerleşik test sağlayıcısıyla oluşturuldu; resmi bir belge değildir. Gerçek fatura için bir fatura sağlayıcı hesabı ekleyin.";

const PREPARED_LINK_LABEL = "Link hazırlandı (canlı mod kapalı)";

type OrderInvoiceState = Pick<OrderSummaryDto, "invoice_status" | "invoice_link_prepared_locally">;

const preparedOnly = (order: OrderInvoiceState) =>
  order.invoice_status === "submitted" && order.invoice_link_prepared_locally;

/** The order's invoice status as its pill reads it. */
export function orderInvoiceLabel(order: OrderInvoiceState): string {
  return preparedOnly(order) ? PREPARED_LINK_LABEL : invoiceStatusLabel(order.invoice_status);
}

/** Nothing was sent: a prepared link does not wear the success tone. */
export function orderInvoiceTone(order: OrderInvoiceState): StatusTone {
  return preparedOnly(order) ? "warning" : invoiceStatusTone(order.invoice_status);
}

// The invoice link's submission to the marketplace, as the invoice row stores it.
const SUBMISSION_STATUSES = new Map([
  ["not_submitted", "Gönderilmedi"],
  ["submitted", "Pazaryerine gönderildi"],
  ["failed", "Gönderim hatalı"],
]);

/** The invoice row's submission column; a word of no known state is shown as it is. */
export function submissionText(
  invoice: Pick<InvoiceSummaryDto, "marketplace_submission_status" | "link_prepared_locally">,
): string {
  if (invoice.link_prepared_locally) return "Hazırlandı, gönderilmedi (canlı mod kapalı)";
  const status = invoice.marketplace_submission_status;
  if (!status) return "-";
  return SUBMISSION_STATUSES.get(status) ?? status;
}

/** The message after "Gönder" of one invoice row. */
export function submittedLinkMessage(
  result: Pick<InvoiceMarketplaceSubmissionResultDto, "link_prepared_locally">,
): string {
  return result.link_prepared_locally
    ? "Fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine gönderilmedi."
    : "Fatura linki pazaryerine gönderildi.";
}
