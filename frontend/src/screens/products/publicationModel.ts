// What a publication card shows and which batch its re-check asks about.
import { formatDateTime } from "../../lib/dateFormat";
import { formatCount, formatMoney, formatPriceRange } from "../../lib/numberFormat";
import type { StatusTone } from "../../lib/labels";
import { batchStateLabel, publishStatusClass, publishStatusLabel } from "../../lib/publicationLabels";
import type { ProductListItemDto, PublicationRecord } from "../../lib/records/products";

/** The card's state pill: the publish status of a managed publication, else "Yönetim dışı". */
export function publicationState(record: PublicationRecord): { label: string; tone: StatusTone } {
  if (!isManaged(record)) return { label: "Yönetim dışı", tone: "warning" };
  // A publication never published reads as the status "unknown", shown as that word.
  const status = record.last_publish_status ?? "unknown";
  return { label: publishStatusLabel(status), tone: publishStatusClass(status) };
}

export const isManaged = (record: PublicationRecord) => record.is_managed === 1;

const orDash = (value: string | null | undefined) => value || "-";

const batchStateOrDash = (value: string | null | undefined) => (value ? batchStateLabel(value) : "-");

const timeOrDash = (value: string | null | undefined) => (value ? formatDateTime(value) : "-");

/** The labelled values of a card, in the order they are shown. */
export function publicationValues(
  record: PublicationRecord,
  product: ProductListItemDto,
): Array<[string, string]> {
  const currency = record.marketplace_currency || product.currency || "TRY";
  return [
    ["Son yayın batch", orDash(record.last_publish_batch_id)],
    ["Yayın batch durumu", batchStateOrDash(record.last_publish_batch_status)],
    ["Son yayın kontrolü", timeOrDash(record.last_publish_batch_checked_at)],
    ["Son güncelleme", timeOrDash(record.updated_at)],
    [
      "Fiyat/Stok",
      record.last_price_stock_status
        ? publishStatusLabel(record.last_price_stock_status)
        : "Henüz gönderilmedi",
    ],
    [
      "Pazaryeri fiyatı",
      record.marketplace_sale_price == null
        ? "-"
        : formatMoney(record.marketplace_sale_price, currency),
    ],
    ["Local fiyat", formatPriceRange(product)],
    [
      "Pazaryeri stok",
      record.marketplace_stock_quantity == null ? "-" : formatCount(record.marketplace_stock_quantity),
    ],
    ["Local stok", formatCount(product.total_stock)],
    ["Son fiyat/stok", timeOrDash(record.last_price_stock_synced_at)],
    [
      "Fiyat/Stok batch",
      record.last_price_stock_batch_id || record.last_publish_batch_id || "-",
    ],
    ["Fiyat/Stok batch durumu", batchStateOrDash(record.last_price_stock_batch_status)],
    ["Yönetim kapsamı", isManaged(record) ? "Kalvento yönetiyor" : "Yönetim dışı"],
  ];
}

export function publicationNote(record: PublicationRecord): string {
  return (
    record.management_note ||
    record.last_publish_message ||
    record.last_price_stock_message ||
    "Son işlem mesajı yok."
  );
}

const trimmedText = (value: string | null | undefined) => (value ?? "").trim();

export function hasBatchId(record: PublicationRecord): boolean {
  return Boolean(record.last_price_stock_batch_id || record.last_publish_batch_id);
}

/**
 * The batch a re-check asks about: the price/stock batch when there is one, else the publish
 * batch; null when neither holds more than blanks.
 */
export function recheckTarget(
  record: PublicationRecord,
): { operation: "sync_price_stock" | "publish_product"; batchRequestId: string } | null {
  const priceStock = trimmedText(record.last_price_stock_batch_id);
  if (priceStock !== "") return { operation: "sync_price_stock", batchRequestId: priceStock };
  const publish = trimmedText(record.last_publish_batch_id);
  if (publish !== "") return { operation: "publish_product", batchRequestId: publish };
  return null;
}
