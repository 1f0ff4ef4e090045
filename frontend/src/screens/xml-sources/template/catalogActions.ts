// The catalog steps' actions: loading the analysis of a source, priming the steps from the import's
// check, and the user's decisions, each applied to the template store.
import { errorText } from "../../../lib/inputError";
import { invokeCommand } from "../../../lib/ipc";
import { failure } from "../../../lib/notice";
import type { LocalBrandDto, LocalCategoryDto } from "../../../lib/records/catalog";
import type { XmlCatalogPreparation } from "../../../lib/records/feedCatalog";
import { setFeedMessage } from "../../../lib/state/feedSourceState";
import { localCatalogStore, loadLocalCatalog } from "../../../lib/state/localCatalogState";
import {
  approveAll,
  approveAllOptions,
  approveItem,
  approveOption,
  bulkLinkBrands,
  type CatalogKind,
  chooseTarget,
  decisionsFromAnalysis,
  decisionsFromImportCheck,
  firstUndecidedStep,
  type LocalEntry,
  rejectOption,
  toggleBrandTick,
} from "./catalogSteps";
import { translateFeedError } from "./templateChecks";
import { NO_CATALOG_DECISIONS, templateStore } from "./templateState";

/**
 * Runs the catalog match analysis of a source and makes it the steps' decisions; answers whether
 * it succeeded. A failure leaves no analysis and says why in the message line.
 */
export async function loadCatalogMatches(sourceId: number): Promise<boolean> {
  templateStore.update({ isPreparingXmlCatalog: true, xmlCatalogPreparationError: null });
  // The steps' choice lists are the local brands and categories.
  void loadLocalCatalog();
  try {
    const preparation = await invokeCommand("analyze_xml_catalog_matches", {
      request: { xml_source_id: sourceId },
    });
    templateStore.update(decisionsFromAnalysis(preparation));
    return true;
  } catch (error) {
    const text = translateFeedError(errorText(error));
    templateStore.update({ ...NO_CATALOG_DECISIONS, xmlCatalogPreparationError: text });
    setFeedMessage(failure(`Kategori, marka ve seçenek hazırlığı açılamadı: ${text}`));
    return false;
  } finally {
    templateStore.update({ isPreparingXmlCatalog: false });
  }
}

/**
 * Opens the dialog of a source at its first undecided catalog step, with the analysis the import's
 * check made; the import continues once the decisions are saved. The source's stored field template
 * stands: no feed analysis or draft rows come along, so the steps store no template of their own.
 */
export function openCatalogStepForImport(sourceId: number, preparation: XmlCatalogPreparation): void {
  void loadLocalCatalog();
  templateStore.update({
    ...decisionsFromImportCheck(preparation),
    analysis: null,
    analysisError: null,
    rows: [],
    simulation: null,
    simulationError: null,
    currentSourceId: sourceId,
    waitingImportSourceId: sourceId,
    xmlTemplateStep: firstUndecidedStep(preparation),
    isOpen: true,
  });
}

const apply = (change: (state: ReturnType<typeof templateStore.get>) => object) =>
  templateStore.update((state) => change(state));

/** The local brands as choices, by name. */
export function brandEntries(brands: readonly LocalBrandDto[]): LocalEntry[] {
  return brands.map((brand) => ({ id: brand.id, label: brand.name }));
}

/** The local categories as choices, by full path. */
export function categoryEntries(categories: readonly LocalCategoryDto[]): LocalEntry[] {
  return categories.map((category) => ({ id: category.id, label: category.full_path }));
}

function localEntries(kind: CatalogKind): LocalEntry[] {
  const { localBrands, localCategories } = localCatalogStore.get();
  return kind === "brands" ? brandEntries(localBrands) : categoryEntries(localCategories);
}

/** A target chosen in a row's search box: the entry's id as text and its label, or "" for none. */
export function chooseCatalogTarget(kind: CatalogKind, sourceValue: string, id: string, label: string | null): void {
  const target = id === "" ? null : Number(id);
  apply((state) => chooseTarget(state, kind, sourceValue, target, label, localEntries(kind)));
}

export function approveCatalogItem(kind: CatalogKind, sourceValue: string): void {
  apply((state) => approveItem(state, kind, sourceValue));
}

export function approveAllCatalogItems(kind: CatalogKind): void {
  apply((state) => approveAll(state, kind));
}

export function toggleBrandForBulk(sourceValue: string): void {
  apply((state) => toggleBrandTick(state, sourceValue));
}

export function setBulkBrandTarget(bulkXmlBrandTargetId: string): void {
  templateStore.update({ bulkXmlBrandTargetId });
}

export function linkBrandsInBulk(scope: "selected" | "all"): void {
  apply((state) => bulkLinkBrands(state, scope, localEntries("brands")));
}

export function approveXmlOption(name: string): void {
  apply((state) => approveOption(state, name));
}

export function approveAllXmlOptions(): void {
  apply((state) => approveAllOptions(state));
}

export function rejectXmlOption(name: string): void {
  apply((state) => rejectOption(state, name));
}
