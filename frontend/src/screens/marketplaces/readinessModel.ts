// What the readiness tab derives from one readiness list: the filter buttons with their counts,
// the summary tiles, the page's ready items and selection, the range line and the page buttons,
// and the texts of its outcomes.
import { formatCount } from "../../lib/numberFormat";
import { failedProductList } from "../../lib/publishEnqueue";
import type { EnqueuePublishProductsBatchResult } from "../../lib/records/jobs";
import type {
  ProductReadinessFilter,
  ProductReadinessListItem,
  ProductReadinessListResult,
} from "../../lib/records/publishing";

export const READINESS_LIST_LIMIT = 2000;
export const READINESS_PAGE_SIZE = 100;

type CountKey = Exclude<
  keyof ProductReadinessListResult,
  "marketplace_id" | "offset" | "item_limit" | "checked_at" | "items" | "filtered_count"
>;

export const READINESS_FILTERS: ReadonlyArray<{
  key: ProductReadinessFilter;
  label: string;
  count: CountKey;
}> = [
  { key: "all", label: "Tümü", count: "checked_count" },
  { key: "ready", label: "Hazır", count: "ready_count" },
  { key: "blocked", label: "Eksikli", count: "blocked_count" },
  { key: "category", label: "Kategori eksik", count: "missing_category_mapping_count" },
  { key: "brand", label: "Marka eksik", count: "missing_brand_mapping_count" },
  { key: "attribute", label: "Attribute eksik", count: "missing_attribute_mapping_count" },
  { key: "image", label: "Görsel eksik", count: "missing_image_count" },
  { key: "variant", label: "Varyant sorunu", count: "invalid_variant_count" },
];

/** The count a filter button shows; a key outside the table counts every checked product. */
export function readinessFilterCount(result: ProductReadinessListResult, key: string): number {
  const filter = READINESS_FILTERS.find((entry) => entry.key === key);
  return result[filter?.count ?? "checked_count"];
}

export type ReadinessTone = "neutral" | "ready" | "danger" | "warning";

export const READINESS_TILES: ReadonlyArray<{ label: string; count: CountKey; tone: ReadinessTone }> =
  [
    { label: "Kontrol edilen", count: "checked_count", tone: "neutral" },
    { label: "Gönderime hazır", count: "ready_count", tone: "ready" },
    { label: "Blokeli ürün", count: "blocked_count", tone: "danger" },
    { label: "Kategori eksik", count: "missing_category_mapping_count", tone: "warning" },
    { label: "Marka eksik", count: "missing_brand_mapping_count", tone: "warning" },
    { label: "Attribute eksik", count: "missing_attribute_mapping_count", tone: "warning" },
    { label: "Görsel eksik", count: "missing_image_count", tone: "warning" },
    { label: "Varyant sorunu", count: "invalid_variant_count", tone: "danger" },
  ];

/** A gap counted zero times is no alarm: its tile keeps the neutral tone. */
export function readinessTileTone(tone: ReadinessTone, count: number): ReadinessTone {
  return count === 0 && (tone === "danger" || tone === "warning") ? "neutral" : tone;
}

export const isReadyItem = (item: ProductReadinessListItem) => item.readiness_status === "ready";

/** The product ids of the page's ready items. */
export function readyIdsOf(result: ProductReadinessListResult | null): number[] {
  return (result?.items ?? []).filter(isReadyItem).map((item) => item.product_id);
}

/** The ticked ids that are ready items of the page, in page order. */
export function tickedReadyIds(
  result: ProductReadinessListResult | null,
  selection: readonly number[],
): number[] {
  const ticked = new Set(selection);
  return readyIdsOf(result).filter((id) => ticked.has(id));
}

/** The bulk box: ticks every ready item of the page, or unticks them when all are ticked. */
export function toggledPageSelection(
  result: ProductReadinessListResult | null,
  selection: readonly number[],
): number[] {
  const ready = readyIdsOf(result);
  const allTicked = ready.length > 0 && ready.every((id) => selection.includes(id));
  if (allTicked) return selection.filter((id) => !ready.includes(id));
  return [...selection, ...ready.filter((id) => !selection.includes(id))];
}

export function loadedMessage(result: ProductReadinessListResult): string {
  return (
    `${formatCount(result.checked_count)} ürün kontrol edildi; ${formatCount(result.ready_count)} ürün gönderime hazır. ` +
    `Filtrede ${formatCount(result.filtered_count)} kayıt var.`
  );
}

/** The line under the list while the active filter holds more products than the page shows. */
export function rangeLine(result: ProductReadinessListResult, filter: string): string | null {
  const shown = result.items.length;
  if (readinessFilterCount(result, filter) <= shown) return null;
  const last = Math.min(result.offset + shown, result.filtered_count);
  return (
    `${result.offset + 1}-${formatCount(last)} arası gösteriliyor. ` +
    `Filtrelenen ürün: ${formatCount(result.filtered_count)} / Kontrol edilen toplam ürün: ${formatCount(result.checked_count)}.`
  );
}

export interface Pagination {
  page: number;
  pages: number;
  previousOffset: number | null;
  nextOffset: number | null;
}

/** The page buttons, when the filter holds more than one page; null otherwise. */
export function pagination(result: ProductReadinessListResult): Pagination | null {
  const { offset, item_limit: size, filtered_count: filtered } = result;
  if (filtered <= size || size <= 0) return null;
  return {
    page: Math.floor(offset / size) + 1,
    pages: Math.max(Math.ceil(filtered / size), 1),
    previousOffset: offset === 0 ? null : Math.max(offset - size, 0),
    nextOffset: offset + size >= filtered ? null : offset + size,
  };
}

export function batchMessage(result: EnqueuePublishProductsBatchResult): string {
  if (result.failed_count > 0) {
    return `${result.queued_count} ürün kuyruğa alındı, ${result.failed_count} ürün alınamadı${failedProductList(result)}.`;
  }
  return `${result.queued_count} ürün Trendyol gönderim kuyruğuna alındı.`;
}

export const SHOWN_BATCH_FAILURES = 8;
export const SHOWN_ITEM_GAPS = 4;
