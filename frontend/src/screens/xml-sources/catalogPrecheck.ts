// Whether a feed's catalog match analysis still holds entries the user has to decide before the
// feed may be imported, and which catalog step shows the first of them.
import type { XmlCatalogPreparation } from "../../lib/records/feedSources";

export type TemplateStep = "fields" | "categories" | "brands" | "options";

/** A category or brand without a stored decision, or an option neither decided nor rejected. */
export function firstUndecidedStep(preparation: XmlCatalogPreparation): TemplateStep {
  if (preparation.categories.some((item) => !item.is_saved)) return "categories";
  if (preparation.brands.some((item) => !item.is_saved)) return "brands";
  if (preparation.options.some((item) => !item.is_saved && !item.rejected)) return "options";
  return "fields";
}

export function hasUndecidedEntries(preparation: XmlCatalogPreparation): boolean {
  return firstUndecidedStep(preparation) !== "fields";
}
