// What the export narrows by. Its search text and status are the product pool's own, so a search
// left set in the pool narrows the export too; the screen names it wherever it applies.
import type { ProductFilters } from "../../lib/state/productListState";

export type ExportFilters = Pick<ProductFilters, "search" | "status">;

const STATUS_LABELS: Readonly<Record<string, string>> = { active: "Aktif", passive: "Pasif" };

/** The applied search and status in a few words; null when the export takes every product. */
export function exportFilterSummary({ search, status }: ExportFilters): string | null {
  const parts: string[] = [];
  // The back end trims the search, and a search of blanks narrows nothing.
  if (search.trim() !== "") parts.push(`“${search.trim()}” araması`);
  if (status !== "") parts.push(`${STATUS_LABELS[status] ?? status} ürünler`);
  return parts.length === 0 ? null : parts.join(" · ");
}

/** The line under the fields: which filter the next export applies, and where it comes from. */
export function exportFilterNote(filters: ExportFilters): string {
  const summary = exportFilterSummary(filters);
  return summary === null
    ? "Filtre yok: bütün ürünler dışa aktarılır."
    : `Ürün Havuzu ile ortak filtre uygulanır: ${summary}.`;
}
