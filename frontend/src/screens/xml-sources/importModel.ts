// What the import dialog and the cards show of an import: the result's figures and item rows, and
// the last-import summary a source's list row carries.
import { formatCount } from "../../lib/numberFormat";
import type { ImportItemResult, ImportResult, XmlSource } from "../../lib/records/feedSources";
import { jobStateLabel } from "../../lib/labels";
import { importItemStatusLabel } from "./sourceLabels";

export interface Figure {
  label: string;
  value: number;
}

const countStatus = (items: readonly ImportItemResult[], status: string) =>
  items.filter((item) => item.status === status).length;

/**
 * The five figures over a result. A product counts once however many records (one per variant)
 * it took: the total is the products written and the records that were skipped or failed, as the
 * list shows them. A zero skipped or failed count falls back on the items' own statuses, as long
 * as the items are every record: a list cut short (with its note) counts only what it lists.
 */
export function importDetailFigures(result: ImportResult): Figure[] {
  const listed = result.items_note === null ? result.items : [];
  const skipped = result.skipped_items || countStatus(listed, "skipped");
  const failed = countStatus(listed, "failed") || result.failed_items;
  return [
    { label: "Toplam", value: result.created_products + result.updated_products + skipped + failed },
    { label: "Yeni", value: result.created_products },
    { label: "Güncellendi", value: result.updated_products },
    { label: "Atlandı", value: skipped },
    { label: "Hatalı", value: failed },
  ];
}

/** The dialog lists this many rows; the rest are counted in one last row. */
export const IMPORT_ITEM_ROW_LIMIT = 300;

export interface ImportItemRow {
  status: string;
  statusLabel: string;
  product: string;
  code: string;
  message: string;
  /** How many records the row stands for: a product's rows, one per variant, are one row. */
  records: number;
}

const filled = (text: string | null): text is string => text !== null && text.trim() !== "";

export function importItemRow(item: ImportItemResult): ImportItemRow {
  const codes = [item.external_product_code, item.external_variant_code, item.group_code].filter(filled);
  return {
    status: item.status,
    statusLabel: importItemStatusLabel(item.status),
    product: filled(item.product_name) ? item.product_name : "Ürün adı yok",
    code: codes.length > 0 ? codes.join(" / ") : "-",
    message: filled(item.message) ? item.message : "-",
    records: 1,
  };
}

/**
 * One row of a product's records: the first one's status and name, the product's own codes, and
 * each distinct message once; a message another one extends ("Yeni ürün aktarıldı." beside the
 * same text with a warning after it) is left to the longer one.
 */
function productRow(items: readonly ImportItemResult[]): ImportItemRow {
  if (items.length === 1) return importItemRow(items[0]);
  const [first] = items;
  const codes = [...new Set([first.external_product_code, first.group_code].filter(filled))];
  const distinct = [...new Set(items.map((item) => item.message).filter(filled))];
  const messages = distinct.filter(
    (message) => !distinct.some((other) => other !== message && other.startsWith(message)),
  );
  return {
    ...importItemRow(first),
    code: codes.length > 0 ? codes.join(" / ") : "-",
    message: messages.length > 0 ? messages.join(" ") : "-",
    records: items.length,
  };
}

/**
 * The listed items as rows: the records written to one product make one row, where the first of
 * them stands; a record that reached no product is a row of its own.
 */
export function importItemRows(items: readonly ImportItemResult[]): {
  rows: ImportItemRow[];
  remaining: number;
} {
  const groups: ImportItemResult[][] = [];
  const groupOfProduct = new Map<number, ImportItemResult[]>();
  for (const item of items) {
    const known = item.product_id === null ? undefined : groupOfProduct.get(item.product_id);
    if (known) {
      known.push(item);
      continue;
    }
    const group = [item];
    groups.push(group);
    if (item.product_id !== null) groupOfProduct.set(item.product_id, group);
  }
  return {
    rows: groups.slice(0, IMPORT_ITEM_ROW_LIMIT).map(productRow),
    remaining: Math.max(groups.length - IMPORT_ITEM_ROW_LIMIT, 0),
  };
}

export interface LastImportSummaryModel {
  statusLabel: string;
  /** Null while the source has no import with any count. */
  figures: Figure[] | null;
  line: string;
  /** The batch's own message: why it failed, or what it could read only in part. */
  note: string | null;
}

/**
 * A card's account of the source's last batch. Batches written before the skipped count existed
 * carry 0 there, so the skipped records are what total leaves after the written and failed ones.
 * A batch that failed before it counted anything (a crash, a feed without records) is a failed
 * run, not the absence of one.
 */
export function lastImportSummary(source: XmlSource): LastImportSummaryModel {
  const statusLabel = jobStateLabel(source.last_import_status);
  const note = source.last_import_message;
  const total = source.last_import_total_items;
  const imported = source.last_import_imported_items;
  const failed = source.last_import_failed_items;
  const created = source.last_import_created_items;
  const updated = source.last_import_updated_items;
  if (Math.max(total, imported, failed, created, updated, source.last_import_skipped_items) <= 0) {
    if (source.last_import_status === "failed") {
      return { statusLabel, figures: null, line: "Son ürün aktarımı hiçbir kayıt işlenmeden sona erdi.", note };
    }
    return { statusLabel, figures: null, line: "Bu XML kaynağı için henüz ürün aktarımı yapılmadı.", note: null };
  }
  const skipped = source.last_import_skipped_items || Math.max(0, total - imported - failed);
  const written = imported || created + updated;
  return {
    statusLabel,
    figures: [
      { label: "Yeni", value: created },
      { label: "Güncellendi", value: updated },
      { label: "Atlandı", value: skipped },
      { label: "Hata", value: failed },
      { label: "Toplam", value: total },
    ],
    line:
      failed > 0
        ? `${formatCount(failed)} kayıt hata aldı; detay için içe aktarımı tekrar çalıştırıp ilerleme ekranındaki hata listesini kontrol edin.`
        : `${formatCount(written)} kayıt ürün havuzuna yazıldı; ${formatCount(skipped)} kayıt mevcut politika veya veri eksikliği nedeniyle atlandı.`,
    note,
  };
}
