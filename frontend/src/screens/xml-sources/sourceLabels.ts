// The Turkish words the feed screens show for a source's settings, its jobs and imports, and the
// issue filters it hands to the product pool.

const VARIANT_MODES = new Map([
  ["nested", "Varyant bağlamı"],
  ["grouped_rows", "Satır bazlı varyant"],
  ["auto", "Varyant adayı"],
  ["single", "Tekil ürün"],
]);

export function variantModeLabel(mode: string): string {
  return VARIANT_MODES.get(mode) ?? mode;
}

export function priceStockPolicyLabel(policy: string): string {
  if (policy === "stock_only") return "sadece stok";
  if (policy === "report_only") return "sadece rapor";
  return "fiyat+stok";
}

const RUN_STATUSES = new Map([
  ["success", "tamamlandı"],
  ["completed", "tamamlandı"],
  ["failed", "hatalı"],
  ["running", "çalışıyor"],
  ["pending", "bekliyor"],
  ["queued", "kuyrukta"],
]);

/** The state of a source's import job or last import batch, in lower case as sentences use it. */
export function runStatusLabel(status: string | null): string {
  if (status === null) return "-";
  return RUN_STATUSES.get(status) ?? status;
}

export function importItemStatusLabel(status: string): string {
  if (status === "success") return "Aktarıldı";
  if (status === "skipped") return "Atlandı";
  if (status === "failed") return "Hata";
  return status;
}

/** The product pool's issue filters that the feed screens send, with their names. */
export const ISSUE_FILTER_LABELS: ReadonlyMap<string, string> = new Map([
  ["category_missing", "Kategori eşleşmesi eksik"],
  ["brand_missing", "Marka eşleşmesi eksik"],
  ["catalog_pending", "Katalog onayı bekleyen"],
  ["image_missing", "Görsel eksik"],
  ["price_missing", "Fiyat eksik"],
  ["stock_problem", "Stok problemi"],
  ["barcode_missing", "Barkod eksik"],
]);

export function issueFilterLabel(issue: string): string {
  return ISSUE_FILTER_LABELS.get(issue) ?? issue;
}
