// The report's own rules: which changes can be queued, the counters, the selection, and the texts
// and tones of a change's prices, stock, marketplace result, job and history.
import { formatDateTime } from "../../lib/dateFormat";
import { jobStatusLabel } from "../../lib/labels";
import { batchStateLabel } from "../../lib/publicationLabels";
import { formatCount, formatTurkishDecimal } from "../../lib/numberFormat";
import type {
  EnqueueXmlPriceStockChangeItem,
  EnqueueXmlPriceStockChangesResult,
  XmlPriceStockChangeDto,
  XmlPriceStockChangeHistoryDto,
} from "../../lib/records/priceStockChanges";

/** A change can be queued while it waits or after its job failed. */
export function isSelectable(change: Pick<XmlPriceStockChangeDto, "status">): boolean {
  return change.status === "pending" || change.status === "failed";
}

const selectableIds = (changes: readonly XmlPriceStockChangeDto[]) =>
  changes.filter(isSelectable).map((change) => change.id);

/** The selection without the ids that are no longer listed or no longer selectable. */
export function keepSelectable(selection: readonly number[], changes: readonly XmlPriceStockChangeDto[]): number[] {
  const allowed = new Set(selectableIds(changes));
  return selection.filter((id) => allowed.has(id));
}

export function toggleSelected(selection: readonly number[], id: number): number[] {
  return selection.includes(id) ? selection.filter((entry) => entry !== id) : [...selection, id];
}

/** The select-all box is ticked when every selectable row is, and there is one. */
export function isAllSelected(selection: readonly number[], changes: readonly XmlPriceStockChangeDto[]): boolean {
  const ids = selectableIds(changes);
  return ids.length > 0 && ids.every((id) => selection.includes(id));
}

/** The select-all box: clears a full selection, otherwise selects exactly the selectable rows. */
export function toggleAllSelected(selection: readonly number[], changes: readonly XmlPriceStockChangeDto[]): number[] {
  return isAllSelected(selection, changes) ? [] : selectableIds(changes);
}

export interface ChangeCounters {
  pending: number;
  failed: number;
  queued: number;
  completed: number;
}

/**
 * What the counters cover: the loaded rows, which the filters narrow and the row limit cuts, so
 * they never read as every change of the catalog (the feed source cards count those).
 */
export function countersScope(loaded: number, limit: number): string {
  return loaded >= limit
    ? `Sayılar, filtrelerle listelenen ilk ${formatCount(limit)} değişimi kapsar.`
    : `Sayılar, filtrelerle listelenen ${formatCount(loaded)} değişimi kapsar.`;
}

export function changeCounters(changes: readonly XmlPriceStockChangeDto[]): ChangeCounters {
  const count = (status: string) => changes.filter((change) => change.status === status).length;
  return { pending: count("pending"), failed: count("failed"), queued: count("queued"), completed: count("completed") };
}

export function formatPrice(value: number | null, currency: string | null): string {
  if (value === null) return "-";
  const unit = currency && currency.trim() !== "" ? currency : "TL";
  return `${formatTurkishDecimal(value, 2)} ${unit}`;
}

export function formatStock(value: number | null): string {
  return value === null ? "-" : formatCount(value);
}

/** A change's state; "queued" reads as the status filter names it. */
export function changeStatusLabel(status: string): string {
  return status === "queued" ? "Kuyrukta" : jobStatusLabel(status);
}

const CHANGE_TYPES = new Map([
  ["price", "Fiyat"],
  ["stock", "Stok"],
  ["price_stock", "Fiyat + stok"],
]);

export function changeTypeLabel(type: string): string {
  return CHANGE_TYPES.get(type) ?? type;
}

export const movesPrice = (type: string) => type === "price" || type === "price_stock";
export const movesStock = (type: string) => type === "stock" || type === "price_stock";

/** A change's product line under its name: its codes, or the product's number. */
export function changeCodes(change: XmlPriceStockChangeDto): string {
  const codes = [change.sku, change.external_variant_code, change.barcode].filter(
    (code): code is string => code !== null && code !== "",
  );
  return codes.length > 0 ? codes.join(" / ") : `Ürün #${change.product_id}`;
}

const MARKETPLACE_STATUSES = new Map([
  ["success", "Başarılı"],
  ["failed", "Hatalı"],
  ["pending", "Batch bekliyor"],
]);

export function marketplaceStatusLabel(status: string): string {
  return MARKETPLACE_STATUSES.get(status) ?? jobStatusLabel(status);
}

const BATCH_STATUSES = new Map([
  ["success", "Başarılı"],
  ["failed", "Hatalı"],
  ["submitted", "Gönderildi, sonuç bekleniyor"],
  ["pending", "Bekliyor"],
]);

export function batchStatusLabel(status: string): string {
  return BATCH_STATUSES.get(status) ?? batchStateLabel(status);
}

export type ResultTone = "success" | "danger" | "pending" | "muted";

export function resultTone(change: XmlPriceStockChangeDto): ResultTone {
  const status = change.last_price_stock_status;
  const batch = change.last_price_stock_batch_status;
  if (status === "success" || batch === "success") return "success";
  if (status === "failed" || batch === "failed") return "danger";
  if (change.status === "pending" || batch === "submitted" || batch === "pending") return "pending";
  return "muted";
}

export function resultHeadline(change: XmlPriceStockChangeDto): string {
  if (change.last_price_stock_batch_status) {
    return `Batch: ${batchStatusLabel(change.last_price_stock_batch_status)}`;
  }
  if (change.last_price_stock_status) return marketplaceStatusLabel(change.last_price_stock_status);
  return change.status === "pending" ? "Henüz gönderilmedi" : "Sonuç yok";
}

export function resultDetail(change: XmlPriceStockChangeDto): string {
  if (change.marketplace_summary) return change.marketplace_summary;
  if (change.last_price_stock_message) return change.last_price_stock_message;
  if (change.last_price_stock_batch_id) return `Batch ID: ${change.last_price_stock_batch_id}`;
  if (change.processed_at) return `İşlenme: ${formatDateTime(change.processed_at)}`;
  return `Tespit: ${formatDateTime(change.detected_at)}`;
}

/** The change's job, its state, attempts, time and message; null without a job. */
export function jobLine(change: XmlPriceStockChangeDto): string | null {
  if (change.queued_job_id === null) return null;
  const status = change.queued_job_status ? jobStatusLabel(change.queued_job_status) : "Durum yok";
  let line = `Job #${change.queued_job_id}: ${status}`;
  if (change.queued_job_attempt_count !== null && change.queued_job_max_attempts !== null) {
    line += ` / deneme ${change.queued_job_attempt_count}/${change.queued_job_max_attempts}`;
  }
  if (change.queued_job_updated_at) line += ` / ${formatDateTime(change.queued_job_updated_at)}`;
  if (change.queued_job_message) line += ` / ${change.queued_job_message}`;
  return line;
}

export function canRetryJob(change: XmlPriceStockChangeDto): boolean {
  return change.queued_job_id !== null && change.queued_job_status === "failed";
}

const HISTORY_EVENTS = new Map([
  ["queued", "Kuyruğa alındı"],
  ["auto_queued", "Otomatik kuyruğa alındı"],
  ["submitted", "Pazaryerine gönderildi"],
  ["batch_result", "Batch sonucu alındı"],
  ["failed", "Gönderim hatası"],
]);

export function historyEventLabel(event: string): string {
  return HISTORY_EVENTS.get(event) ?? event;
}

export function historyStatusLabel(status: string): string {
  return status === "success" ? "Başarılı" : marketplaceStatusLabel(status);
}

/** The job, batch and batch state an entry refers to, or that it refers to none. */
export function historyReferences(entry: XmlPriceStockChangeHistoryDto): string {
  const parts = [
    entry.job_id !== null ? `Job #${entry.job_id}` : null,
    entry.batch_id ? `Batch ${entry.batch_id}` : null,
    entry.batch_status ? `Batch durum: ${batchStatusLabel(entry.batch_status)}` : null,
  ].filter((part): part is string => part !== null);
  return parts.length > 0 ? parts.join(" / ") : "İşlem referansı yok";
}

/** The queueing answer's message, with the changes it skipped for want of a marketplace. */
export function queueMessage(result: EnqueueXmlPriceStockChangesResult): string {
  if (result.skipped_products === 0) return result.message;
  return `${result.message} Pazaryeri bağlantısı olmayan ${result.skipped_products} değişim atlandı.`;
}

export function queuedItemCount(result: EnqueueXmlPriceStockChangesResult): number {
  return result.items.filter((item) => item.status === "queued").length;
}

export function itemMarketplaces(item: EnqueueXmlPriceStockChangeItem): string {
  if (item.marketplace_names) return item.marketplace_names;
  return item.marketplace_count > 0 ? `${item.marketplace_count} pazaryeri` : "Pazaryeri bağlantısı yok";
}

export function itemOutcome(item: EnqueueXmlPriceStockChangeItem): string {
  return item.queued_job_count > 0 ? `${item.queued_job_count} job oluşturuldu` : item.reason;
}

export function itemReference(item: EnqueueXmlPriceStockChangeItem): string {
  return item.product_id !== null
    ? `Ürün #${item.product_id} / Değişim #${item.change_id}`
    : `Değişim #${item.change_id}`;
}
