// The handlers of the policy dialog and the two delete dialogs. Their outcomes go to the screen's
// message line, which the dialogs repeat, so a failure shows beside the dialog that caused it.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { formatCount } from "../../lib/numberFormat";
import type { XmlSource } from "../../lib/records/feedSources";
import { loadFeedSources, replaceListedSource, setFeedMessage } from "../../lib/state/feedSourceState";
import {
  loadProducts,
  productListStore,
  resetProductSelection,
  setProductFilters,
} from "../../lib/state/productListState";
import { priceStockStore } from "../xml-price-stock";
import { draftFromSource, policyRequest } from "./policyDraft";
import { sourceDialogStore } from "./sourceDialogState";
import { NO_CATALOG_DECISIONS, templateStore } from "./template/templateState";

const store = sourceDialogStore;

export function requestEditXmlMissingPolicy(source: XmlSource): void {
  if (store.get().isSavingMissingPolicy) return;
  setFeedMessage(null);
  store.update({ policyXmlSource: source, missingPolicyDraft: draftFromSource(source) });
}

export function cancelEditXmlMissingPolicy(): void {
  if (store.get().isSavingMissingPolicy) return;
  store.update({ policyXmlSource: null });
}

export async function handleSaveXmlMissingPolicy(): Promise<void> {
  const { policyXmlSource: source, missingPolicyDraft, isSavingMissingPolicy } = store.get();
  if (isSavingMissingPolicy || !source) return;
  store.update({ isSavingMissingPolicy: true });
  setFeedMessage(null);
  try {
    const saved = await invokeCommand("update_xml_source_missing_policy", {
      request: policyRequest(source.id, missingPolicyDraft),
    });
    replaceListedSource(saved);
    store.update({ policyXmlSource: null });
    setFeedMessage(info("Eksik ürün politikası kaydedildi."));
  } catch (error) {
    setFeedMessage(failure(error));
  } finally {
    store.update({ isSavingMissingPolicy: false });
  }
}

const isDeleting = () => {
  const { isDeletingXmlSource, isDeletingXmlSourceProducts } = store.get();
  return isDeletingXmlSource || isDeletingXmlSourceProducts;
};

export function requestDeleteXmlSource(source: XmlSource): void {
  if (isDeleting()) return;
  setFeedMessage(null);
  store.update({ pendingDeleteXmlSource: source, deleteXmlSourceProducts: false });
}

export function cancelDeleteXmlSource(): void {
  if (store.get().isDeletingXmlSource) return;
  store.update({ pendingDeleteXmlSource: null, deleteXmlSourceProducts: false });
}

/** The template dialog forgets a source that no longer exists, and closes. */
function forgetTemplateOf(sourceId: number): void {
  if (templateStore.get().currentSourceId !== sourceId) return;
  templateStore.update({
    ...NO_CATALOG_DECISIONS,
    currentSourceId: null,
    waitingImportSourceId: null,
    analysis: null,
    analysisError: null,
    rows: [],
    simulation: null,
    simulationError: null,
    isOpen: false,
  });
}

/**
 * A pool narrowed to the deleted source would hide the products it kept (they now belong to the
 * manual source), so the pool lets go of that source and its issue filter.
 */
function forgetPoolFilterOf(sourceId: number): void {
  if (productListStore.get().filters.xmlSource?.id !== sourceId) return;
  setProductFilters({ xmlSource: null, issue: "" });
}

/**
 * The price/stock report opened for the deleted source would ask for the changes of a source that
 * no longer exists and list nothing, with no option in its source list to show what is chosen.
 */
function forgetReportFilterOf(sourceId: number): void {
  if (priceStockStore.get().sourceFilter !== String(sourceId)) return;
  priceStockStore.update({ sourceFilter: "" });
}

function deletedSourceMessage(sourceDeleted: number, productsDeleted: number | null): string {
  if (sourceDeleted === 0) return "XML şablonu bulunamadı.";
  if (productsDeleted === null) return "XML şablonu silindi.";
  return `XML şablonu ve ${formatCount(productsDeleted)} ürün silindi.`;
}

/**
 * Deletes the source, its products first when the user chose so. When the products went and the
 * source delete then failed, the products stay deleted and the dialog stays open with the error.
 */
export async function confirmDeleteXmlSource(): Promise<void> {
  const { pendingDeleteXmlSource: source, deleteXmlSourceProducts: withProducts } = store.get();
  if (!source || isDeleting()) return;
  store.update({ isDeletingXmlSource: true });
  setFeedMessage(null);
  try {
    let productsDeleted: number | null = null;
    if (withProducts) {
      const result = await invokeCommand("delete_products_by_xml_source", {
        request: { xml_source_id: source.id },
      });
      productsDeleted = result.deleted_count;
      resetProductSelection();
      await loadProducts();
    }
    const result = await invokeCommand("delete_xml_source", {
      request: { id: source.id, delete_products: withProducts },
    });
    forgetTemplateOf(source.id);
    forgetPoolFilterOf(source.id);
    forgetReportFilterOf(source.id);
    store.update({ pendingDeleteXmlSource: null, deleteXmlSourceProducts: false });
    await loadFeedSources();
    setFeedMessage(info(deletedSourceMessage(result.deleted_count, productsDeleted)));
  } catch (error) {
    setFeedMessage(failure(error));
  } finally {
    store.update({ isDeletingXmlSource: false });
  }
}

export function requestDeleteXmlSourceProducts(source: XmlSource): void {
  if (isDeleting()) return;
  setFeedMessage(null);
  store.update({ pendingDeleteXmlSourceProducts: source });
}

export function cancelDeleteXmlSourceProducts(): void {
  if (store.get().isDeletingXmlSourceProducts) return;
  store.update({ pendingDeleteXmlSourceProducts: null });
}

export async function confirmDeleteXmlSourceProducts(): Promise<void> {
  const { pendingDeleteXmlSourceProducts: source } = store.get();
  if (!source || isDeleting()) return;
  store.update({ isDeletingXmlSourceProducts: true });
  setFeedMessage(null);
  try {
    const result = await invokeCommand("delete_products_by_xml_source", {
      request: { xml_source_id: source.id },
    });
    resetProductSelection();
    store.update({ pendingDeleteXmlSourceProducts: null });
    await loadProducts();
    await loadFeedSources();
    setFeedMessage(
      info(`${source.name} kaynağına ait ${formatCount(result.deleted_count)} ürün silindi.`),
    );
  } catch (error) {
    setFeedMessage(failure(error));
  } finally {
    store.update({ isDeletingXmlSourceProducts: false });
  }
}
