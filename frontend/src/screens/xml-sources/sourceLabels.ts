// The Turkish words the feed sources screen shows for an imported item's outcome, and the issue
// filters it hands to the product pool.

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
