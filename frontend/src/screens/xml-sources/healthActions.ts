// Opening and closing the health panel, and its buttons, each of which closes the panel first.
import { setActiveView, setCatalogFocusTarget } from "../../lib/frame/frameState";
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import type { XmlSource } from "../../lib/records/feedSources";
import { setFeedMessage } from "../../lib/state/feedSourceState";
import type { HealthAction } from "./healthModel";
import { healthStore, initialHealthState } from "./healthState";
import { handleImportXmlSource } from "./importActions";
import { catalogMappingStore, setBrandSourceValue, setCategorySourceValue } from "../catalog";
import { openPriceStockReportForSource } from "../xml-price-stock";
import { openXmlSourceProducts } from "./sourceActions";
import { translateFeedError } from "./template/templateChecks";
import { handleReviewXmlCatalog } from "./template/templateEntry";

/** Opens the panel of the source and reads its report; a newer opening replaces this one. */
export async function openXmlSourceHealth(source: XmlSource): Promise<void> {
  const isCurrent = healthStore.begin("health-report");
  healthStore.update({
    healthXmlSource: source,
    healthReport: null,
    healthError: null,
    isLoadingXmlSourceHealth: true,
  });
  setFeedMessage(null);
  try {
    const report = await invokeCommand("get_xml_source_health_report", {
      request: { xml_source_id: source.id },
    });
    if (isCurrent()) healthStore.update({ healthReport: report });
  } catch (error) {
    if (isCurrent()) healthStore.update({ healthError: translateFeedError(errorText(error)) });
  } finally {
    if (isCurrent()) healthStore.update({ isLoadingXmlSourceHealth: false });
  }
}

/** Does nothing while the report loads. */
export function closeXmlSourceHealth(): void {
  if (healthStore.get().isLoadingXmlSourceHealth) return;
  healthStore.update(initialHealthState());
}

export function runHealthAction(action: HealthAction): void {
  const source = healthStore.get().healthXmlSource;
  if (!source) return;
  healthStore.update(initialHealthState());
  switch (action.kind) {
    case "products":
      openXmlSourceProducts(source, action.issue);
      return;
    case "import":
      void handleImportXmlSource(source.id);
      return;
    case "price-stock":
      openPriceStockReportForSource(source.id);
      return;
    case "catalog":
      void handleReviewXmlCatalog(source);
      return;
    case "marketplace-mapping":
      openTrendyolMapping(action.mapping, action.sourceValue);
      return;
  }
}

/**
 * Opens the catalog mapping screen at the form of the kind, with the products' text chosen as its
 * source and Trendyol as the marketplace when the screen already knows it (the report counts
 * Trendyol mappings only).
 */
function openTrendyolMapping(kind: "category" | "brand", sourceValue: string): void {
  if (kind === "brand") setBrandSourceValue(sourceValue);
  else setCategorySourceValue(sourceValue);
  const trendyol = catalogMappingStore.get().marketplaces.find((entry) => entry.code === "trendyol");
  if (trendyol) catalogMappingStore.update({ selectedMarketplaceId: String(trendyol.id) });
  setCatalogFocusTarget({ kind, sourceValue, requestedAt: Date.now() });
  setActiveView("catalog");
}
