// The selection and filters of one visit to the publication management screen.
import type { MarketplacePublicationProductDto } from "../../lib/records/publishing";
import type { VisitStore } from "./publicationsState";

export function toggleRowSelection(visit: VisitStore, productId: number): void {
  visit.update(({ selection }) => ({
    selection: selection.includes(productId)
      ? selection.filter((id) => id !== productId)
      : [...selection, productId],
  }));
}

/** Selects every shown row, or, when all of them are selected, takes them out of the selection. */
export function toggleShownSelection(
  visit: VisitStore,
  shown: readonly MarketplacePublicationProductDto[],
): void {
  const ids = shown.map((product) => product.product_id);
  visit.update(({ selection }) => {
    const allSelected = ids.length > 0 && ids.every((id) => selection.includes(id));
    return {
      selection: allSelected
        ? selection.filter((id) => !ids.includes(id))
        : [...selection, ...ids.filter((id) => !selection.includes(id))],
    };
  });
}

/** The selection keeps only shown rows; called whenever the shown rows change. */
export function pruneSelection(visit: VisitStore, shown: readonly MarketplacePublicationProductDto[]): void {
  const ids = new Set(shown.map((product) => product.product_id));
  const { selection } = visit.get();
  if (selection.every((id) => ids.has(id))) return;
  visit.update({ selection: selection.filter((id) => ids.has(id)) });
}
