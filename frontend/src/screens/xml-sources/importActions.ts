// Importing one feed source: the catalog match check that may send the user to the catalog steps
// first, the import call with its dialog, and the reloads after it. The back end sends nothing
// while an import runs, so every progress text is the screen's own.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import { feedSourceStore, loadFeedSources, setFeedMessage } from "../../lib/state/feedSourceState";
import { loadProducts } from "../../lib/state/productListState";
import { jobPanelStore } from "../jobs";
import { importStore } from "./importState";
import { openCatalogStepForImport } from "./template/catalogActions";
import { hasUndecidedCatalogEntries } from "./template/catalogSteps";
import { templateStore } from "./template/templateState";

export const UNDECIDED_CATALOG_MESSAGE =
  "XML içinde şablonda onaylanmamış yeni kategori, marka veya seçenek bulundu. Önce eşleştirmeleri onaylayın; ardından ürün aktarımı otomatik devam edecek.";

export interface StartXmlImportOptions {
  /** The dialog's subtitle when the source is not in the loaded list. */
  fallbackName?: string | null;
  /** The catalog steps have just stored every decision: the check would find nothing. */
  skipCheck?: boolean;
}

/**
 * Answers whether the import may start: false when the check failed (its error is in the message
 * line) or found undecided entries, which are handed to the catalog steps; their save starts the
 * import then. The catalog steps show the check as their own analysis loading.
 */
async function catalogCheckPasses(sourceId: number): Promise<boolean> {
  setFeedMessage(null);
  templateStore.update({ isPreparingXmlCatalog: true });
  try {
    const preparation = await invokeCommand("analyze_xml_catalog_matches", {
      request: { xml_source_id: sourceId },
    });
    if (!hasUndecidedCatalogEntries(preparation)) return true;
    openCatalogStepForImport(sourceId, preparation);
    setFeedMessage(info(UNDECIDED_CATALOG_MESSAGE));
    return false;
  } catch (error) {
    setFeedMessage(failure(error));
    return false;
  } finally {
    templateStore.update({ isPreparingXmlCatalog: false });
  }
}

function dialogSourceName(sourceId: number, fallbackName: string | null | undefined): string {
  const listed = feedSourceStore.get().xmlSources.find((source) => source.id === sourceId);
  return listed?.name || fallbackName || `XML kaynak #${sourceId}`;
}

/** Runs the import of a source in its dialog, after the catalog match check unless skipped. */
export async function startXmlImport(
  sourceId: number,
  { fallbackName = null, skipCheck = false }: StartXmlImportOptions = {},
): Promise<void> {
  if (!skipCheck && !(await catalogCheckPasses(sourceId))) return;
  importStore.update({
    isImportingSourceId: sourceId,
    isImportModalOpen: true,
    importModalSourceName: dialogSourceName(sourceId, fallbackName),
    importResult: null,
    importProgressMessage: "Ürünler normalize ediliyor, kategori/marka/seçenek eşleşmeleri uygulanıyor...",
  });
  setFeedMessage(null);
  jobPanelStore.update({ lastJobMessage: null });
  try {
    const result = await invokeCommand("import_xml_source", { sourceId });
    importStore.update({ importProgressMessage: "Aktarım sonucu hazırlanıyor...", importResult: result });
    await loadProducts();
    await loadFeedSources();
    setFeedMessage(info(`${result.imported_items}/${result.total_items} ürün/varyant içe aktarıldı.`));
  } catch (error) {
    importStore.update({ importResult: null });
    setFeedMessage(failure(error));
  } finally {
    importStore.update({ isImportingSourceId: null, importProgressMessage: null });
  }
}

/** The import action of a source card and of the health panel: the check comes first. */
export function handleImportXmlSource(sourceId: number): Promise<void> {
  return startXmlImport(sourceId);
}
