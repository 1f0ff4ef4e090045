// What the orders screen shows of its records: the invoice status words and tones, the client-side
// search and status filter over the overview's newest orders with the selection that follows
// them, the texts of an order row, the import's request and progress, and the invoice row's action.
import { formatShortDateTime } from "../../lib/dateFormat";
import { formatCount } from "../../lib/numberFormat";
import { clampInteger } from "../../lib/numberInput";
import type { ImportProgress } from "../../lib/records/marketplaces";
import type {
  InvoiceSummaryDto,
  MarketplaceOrderImportRequest,
  OrderSummaryDto,
} from "../../lib/records/orders";
import type { StatusTone } from "../../lib/labels";


// Used for an order's `invoice_status` and an invoice's `status` alike. An invoice reads
// "issuing" or "sending" while a step holds it, until the provider or the marketplace answers.
const INVOICE_STATUSES = new Map<string, { label: string; tone: StatusTone }>([
  ["pending", { label: "Fatura bekliyor", tone: "pending" }],
  ["draft", { label: "Taslak", tone: "active" }],
  ["draft_created", { label: "Taslak", tone: "active" }],
  ["issuing", { label: "Belgeye çevriliyor", tone: "active" }],
  ["issued", { label: "Belge oluştu", tone: "success" }],
  ["sending", { label: "Pazaryerine gönderiliyor", tone: "active" }],
  ["submitted", { label: "Pazaryerine gönderildi", tone: "success" }],
  ["failed", { label: "Hatalı", tone: "danger" }],
]);

export function invoiceStatusLabel(status: string | null | undefined): string {
  if (!status) return "-";
  return INVOICE_STATUSES.get(status)?.label ?? status;
}

export function invoiceStatusTone(status: string | null | undefined): StatusTone {
  if (!status) return "pending";
  return INVOICE_STATUSES.get(status)?.tone ?? "pending";
}

// The order statuses the marketplaces send, by their lower-cased word (Trendyol writes "Created",
// Pazarama "COMPLETED").
const ORDER_STATUSES = new Map([
  ["created", "Oluşturuldu"],
  ["awaiting", "Onay bekliyor"],
  ["picking", "Hazırlanıyor"],
  ["invoiced", "Faturalandı"],
  ["shipped", "Kargoda"],
  ["delivered", "Teslim edildi"],
  ["undelivered", "Teslim edilemedi"],
  ["completed", "Tamamlandı"],
  ["cancelled", "İptal edildi"],
  ["canceled", "İptal edildi"],
  ["returned", "İade edildi"],
  ["unsupplied", "Tedarik edilemedi"],
]);

/** A marketplace's order status in words; a word of no known status is shown as it came. */
export function orderStatusLabel(status: string): string {
  return ORDER_STATUSES.get(status.trim().toLowerCase()) ?? status;
}

export const INVOICE_STATUS_FILTERS: ReadonlyArray<[string, string]> = [
  ["all", "Tüm faturalar"],
  ["pending", "Fatura bekleyen"],
  ["draft_created", "Taslak oluşan"],
  ["issued", "Belge oluşan"],
  ["submitted", "Pazaryerine gönderilen"],
];

export const DAYS_BACK_CHOICES: ReadonlyArray<[string, string]> = [
  ["1", "Son 1 gün"],
  ["3", "Son 3 gün"],
  ["7", "Son 7 gün"],
  ["15", "Son 15 gün"],
  ["30", "Son 30 gün"],
  ["90", "Son 90 gün"],
];

/** The batches of the screen and the queued workflow each take this many rows. */
export const INVOICE_BATCH_LIMIT = 25;

const searchKey = (text: string) => text.trim().toLocaleLowerCase("tr-TR");

/** The overview's orders that match the search text and the invoice status choice. */
export function filterOrders(
  orders: readonly OrderSummaryDto[],
  search: string,
  statusFilter: string,
): OrderSummaryDto[] {
  const needle = searchKey(search);
  return orders.filter((order) => {
    if (statusFilter !== "all" && order.invoice_status !== statusFilter) return false;
    if (needle === "") return true;
    return [
      order.order_number,
      order.marketplace_order_id,
      order.marketplace_name,
      order.status,
      order.invoice_status,
    ].some((field) => !!field && searchKey(field).includes(needle));
  });
}

/** The order the user clicked while it is listed, otherwise the first listed order. */
export function selectedOrderOf(
  orders: readonly OrderSummaryDto[],
  clickedOrderId: number | null,
): OrderSummaryDto | null {
  return orders.find((order) => order.id === clickedOrderId) ?? orders[0] ?? null;
}

type OrderNaming = Pick<OrderSummaryDto, "order_number" | "marketplace_order_id">;

export function orderTitle(order: OrderNaming): string {
  return order.order_number || order.marketplace_order_id;
}

export function orderTime(order: Pick<OrderSummaryDto, "ordered_at" | "updated_at">): string {
  return formatShortDateTime(order.ordered_at ?? order.updated_at);
}

/** "Trendyol · 07/03 08:04 · 3 kalem" */
export function orderRowMeta(order: OrderSummaryDto): string {
  return `${order.marketplace_name} · ${orderTime(order)} · ${order.item_count} kalem`;
}

/** "Fatura bekliyor · 0/3 eşleşti" */
export function orderPillText(order: OrderSummaryDto, label: string): string {
  return `${label} · ${order.matched_item_count}/${order.item_count} eşleşti`;
}

/** The import's request from the two option fields; what is not a number falls back. */
export function orderImportRequest(daysBack: string, limit: string): MarketplaceOrderImportRequest {
  return {
    days_back: clampInteger(Number(daysBack), 1, 90, 7),
    limit: clampInteger(Number(limit), 1, 5000, 500),
    status: null,
  };
}

/** What the progress card shows until the import's own events arrive. */
export function importStartProgress(request: MarketplaceOrderImportRequest): ImportProgress {
  return {
    phase: "start",
    message: `Aktif pazaryerlerinde sipariş kontrolü başlatılıyor. Son ${request.days_back} gün, hesap başına en fazla ${request.limit} sipariş.`,
    current: 0,
    total: 1,
    percent: 0,
  };
}

export function progressHeading(progress: ImportProgress): string {
  return progress.phase === "complete" ? "Sipariş importu tamamlandı" : "Siparişler okunuyor";
}

/** "%45 · 12 / 30" */
export function progressFigures(progress: ImportProgress): string {
  return `%${formatCount(Math.round(progress.percent))} · ${formatCount(progress.current)} / ${formatCount(progress.total)}`;
}

/**
 * The one action of an invoice row: issue a draft, otherwise send its link. A link only prepared
 * while submission was not live never reached the marketplace, so it can still be sent.
 */
export function invoiceRowAction(invoice: InvoiceSummaryDto): {
  kind: "issue" | "submit";
  label: string;
  enabled: boolean;
} {
  if (invoice.status === "draft") return { kind: "issue", label: "Belge", enabled: true };
  return {
    kind: "submit",
    label: "Gönder",
    enabled:
      invoice.status === "issued" &&
      (invoice.marketplace_submission_status !== "submitted" || invoice.link_prepared_locally),
  };
}

export function invoiceTitle(invoice: InvoiceSummaryDto): string {
  return invoice.invoice_number || `#${invoice.id}`;
}
