// The import tab's rules as data: the queue rows and their keys, the reconciliation of a result,
// the status labels, the local product candidates and the variant labels.
import type {
  ImportPublishedProductsResult,
  PublishedProductImportItem,
} from "../../lib/records/marketplaces";
import type { ProductListItemDto, ProductVariantDto } from "../../lib/records/products";

export const RESULT_ROWS_SHOWN = 250;
export const QUEUE_ROWS_SHOWN = 50;
export const CANDIDATES_OFFERED = 500;

/**
 * A queue row's key: its barcode, else SKU, else its marketplace id, else its name and position.
 * The variants of one listing share the listing's id, so each is told apart by its own codes.
 */
function queueRowKey(item: PublishedProductImportItem, position: number): string {
  return item.barcode ?? item.sku ?? item.marketplace_product_id ?? `${item.name}-${position}`;
}

export interface QueueRow {
  key: string;
  item: PublishedProductImportItem;
}

/** The listings left for a match by hand, the first 50 of them. */
export function manualQueue(result: ImportPublishedProductsResult): {
  rows: QueueRow[];
  total: number;
} {
  const items = result.items.filter((item) => item.status === "manual_review");
  // Each row keeps its own candidate and saved match: a key seen before takes its position too.
  const seen = new Set<string>();
  const rows = items.slice(0, QUEUE_ROWS_SHOWN).map((item, position) => {
    const code = queueRowKey(item, position);
    const key = seen.has(code) ? `${code}-${position}` : code;
    seen.add(key);
    return { key, item };
  });
  return { rows, total: items.length };
}

export interface Reconciliation {
  autoMatched: number;
  created: number;
  manualReview: number;
  ignored: number;
  other: number;
  /** The items counted, whatever their status. */
  accounted: number;
  /** Listings read but not among the items. */
  unaccounted: number;
}

export function reconcile(result: ImportPublishedProductsResult): Reconciliation {
  const count = (status: string) => result.items.filter((item) => item.status === status).length;
  const autoMatched = count("auto_matched");
  const created = count("created");
  const manualReview = count("manual_review");
  const ignored = count("ignored");
  const other = result.items.length - autoMatched - created - manualReview - ignored;
  const accounted = autoMatched + created + manualReview + ignored + other;
  return {
    autoMatched,
    created,
    manualReview,
    ignored,
    other,
    accounted,
    unaccounted: Math.max(result.fetched_products - accounted, 0),
  };
}

const STATUS_LABELS: Record<string, string> = {
  auto_matched: "Eşleşti",
  created: "Yeni açıldı",
  manual_review: "Manuel kontrol",
  ignored: "Yönetim dışı",
  unaccounted: "Açıklanamayan",
};

export function statusLabel(status: string): string {
  return STATUS_LABELS[status] ?? status;
}

/** "#12 · Keten Elbise · KTN-1": what the candidate input offers and reads back. */
export function candidateText(product: ProductListItemDto): string {
  const code = product.external_product_code ?? product.group_code ?? `#${product.id}`;
  return `#${product.id} · ${product.name} · ${code}`;
}

export function candidateHint(product: ProductListItemDto): string {
  return `${product.brand ?? "Marka yok"} · ${product.category_path ?? "Kategori yok"} · ${product.variant_count} varyant`;
}

/** The product a candidate text names: the digits after its leading "#", else none. */
export function candidateProductId(text: string): number | null {
  const match = /^#(\d+)/.exec(text.trim());
  return match ? Number(match[1]) : null;
}

/** "Renk: Kırmızı / Beden: M · 8680001"; "Tekil varyant · kod yok" for a variant without either. */
export function variantLabel(variant: ProductVariantDto): string {
  const options = (
    [
      [variant.option_1_name, variant.option_1_value, "Seçenek 1"],
      [variant.option_2_name, variant.option_2_value, "Seçenek 2"],
      [variant.option_3_name, variant.option_3_value, "Seçenek 3"],
    ] as const
  )
    .filter(([, value]) => value)
    .map(([name, value, fallback]) => `${name || fallback}: ${value}`);
  const code = variant.barcode || variant.sku || variant.external_variant_code || "kod yok";
  return `${options.length > 0 ? options.join(" / ") : "Tekil varyant"} · ${code}`;
}
