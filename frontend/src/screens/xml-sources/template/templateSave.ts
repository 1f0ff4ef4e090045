// The dialog's primary button. It stores the field template (creating the supplier and the source
// first for a new URL), then takes the user from step to step; the last step stores the catalog
// decisions, and the import of the source starts.
import { errorText } from "../../../lib/inputError";
import { invokeCommand } from "../../../lib/ipc";
import { failure, info } from "../../../lib/notice";
import type { SupplierDto } from "../../../lib/records/feedSources";
import { clearSetupForm, feedSourceStore, loadFeedSources, setFeedMessage } from "../../../lib/state/feedSourceState";
import { foldSearchText, trimmedOrNull } from "../../../lib/text";
import { sourceNameFromUrl } from "../feedUrl";
import { startXmlImport } from "../importActions";
import { revealSource } from "../xmlSourcesState";
import { loadCatalogMatches } from "./catalogActions";
import { canProceed, catalogSaveRequest, catalogSaveSummary } from "./catalogSteps";
import { mappingItem } from "./fieldStepActions";
import { rowHasContent, translateFeedError, validateFieldTemplate } from "./templateChecks";
import { NO_CATALOG_DECISIONS, templateStore } from "./templateState";

/** The first reason the field template may not be stored, or null. */
export function templateSaveCheck(): string | null {
  const { analysis, simulation, rows } = templateStore.get();
  if (!analysis?.suggested_product_node_path) return "Ürün node tespit edilmeden şablon kaydedilemez.";
  if (!simulation?.products.length && !analysis.sample_fields.length) {
    return "Önce XML analizinden en az bir ürün örneği görün.";
  }
  return validateFieldTemplate(rows);
}

const progress = (text: string) => templateStore.update({ progress: text });

/** A listed supplier with the same folded code, else the same folded name. */
export function knownSupplier(
  suppliers: readonly SupplierDto[],
  name: string,
  code: string,
): SupplierDto | undefined {
  const foldedCode = foldSearchText(code);
  const byCode = foldedCode === "" ? undefined : suppliers.find((s) => foldSearchText(s.code ?? "") === foldedCode);
  return byCode ?? suppliers.find((s) => foldSearchText(s.name) === foldSearchText(name));
}

async function createSource(): Promise<number> {
  const { suppliers, supplierName, supplierCode, sourceUrl } = feedSourceStore.get();
  const analysis = templateStore.get().analysis!;
  progress("Tedarikçi kaydı hazırlanıyor...");
  const supplier =
    knownSupplier(suppliers, supplierName, supplierCode) ??
    (await invokeCommand("create_supplier", {
      request: { name: supplierName, code: trimmedOrNull(supplierCode), website: null },
    }));
  progress("XML kaynağı oluşturuluyor...");
  const source = await invokeCommand("create_xml_source", {
    request: {
      supplier_id: supplier.id,
      name: sourceNameFromUrl(sourceUrl),
      source_type: "url",
      source_url: sourceUrl,
      file_path: null,
      product_node_path: analysis.suggested_product_node_path,
      variant_mode: analysis.suggested_variant_mode,
      group_code_field: null,
    },
  });
  return source.id;
}

async function storeFieldTemplate(sourceId: number): Promise<void> {
  const mappings = templateStore
    .get()
    .rows.filter((row) => rowHasContent(row) && row.confirmed)
    .map(mappingItem);
  progress("Alan eşleştirmeleri veritabanına yazılıyor...");
  await invokeCommand("save_field_mappings", { request: { xml_source_id: sourceId, mappings } });
}

/** From the field step (or while no analysis exists) to the categories, with a fresh analysis. */
async function openCategories(sourceId: number): Promise<void> {
  progress("XML kategori, marka ve seçenekleri analiz ediliyor...");
  templateStore.update({ ...NO_CATALOG_DECISIONS, xmlTemplateStep: "categories" });
  setFeedMessage(info("Alan şablonu kaydedildi. Kategori eşleştirme adımı hazırlanıyor."));
  // A failed analysis keeps its own message: the user must not read it as a success.
  if (await loadCatalogMatches(sourceId)) {
    setFeedMessage(info("Alan şablonu kaydedildi. Kategori eşleştirme adımını kontrol edin."));
  }
}

async function saveCatalogDecisions(sourceId: number): Promise<void> {
  const state = templateStore.get();
  progress("Kategori, marka ve seçenek eşleştirmeleri kaydediliyor...");
  const saved = await invokeCommand("save_xml_catalog_mappings", {
    request: catalogSaveRequest(sourceId, state.xmlCatalogPreparation!, state.rejectedXmlOptionSources),
  });
  templateStore.update({ xmlCatalogPreparation: saved });
  const summary = catalogSaveSummary(saved.apply_summary);
  progress("Liste ve katalog verileri yenileniyor...");
  templateStore.update({ isOpen: false });
  await loadFeedSources();
  if (templateStore.get().waitingImportSourceId === sourceId) {
    templateStore.update({ waitingImportSourceId: null });
  }
  // The set-up is done: the form is free for the next feed, and the source's card comes into view.
  clearSetupForm();
  revealSource(sourceId);
  setFeedMessage(info(`${summary} Ürün aktarımı başlatılıyor.`));
  // The import runs in its own dialog; the template's save is done.
  void startXmlImport(sourceId, { fallbackName: "Şablonu tamamlanan XML kaynağı", skipCheck: true });
}

/** One catalog step further, once every entry of the step is decided. */
async function advanceCatalogStep(sourceId: number): Promise<void> {
  const state = templateStore.get();
  const step = state.xmlTemplateStep;
  if (step === "categories") {
    if (!canProceed(step, state)) {
      setFeedMessage(failure("Marka eşleştirmeye geçmeden önce tüm kategorileri onaylayın."));
      return;
    }
    progress("Kategori eşleştirmeleri onaylanıyor...");
    templateStore.update({ xmlTemplateStep: "brands" });
    setFeedMessage(info("Kategori eşleştirme onaylandı. Marka eşleştirme adımını kontrol edin."));
  } else if (step === "brands") {
    if (!canProceed(step, state)) {
      setFeedMessage(failure("Seçenek eşleştirmeye geçmeden önce tüm markaları onaylayın."));
      return;
    }
    progress("Marka eşleştirmeleri hazırlanıyor...");
    templateStore.update({ xmlTemplateStep: "options" });
    setFeedMessage(info("Marka eşleştirme onaylandı. Seçenek eşleştirme adımını kontrol edin."));
  } else if (step === "options") {
    if (!canProceed(step, state)) {
      setFeedMessage(failure("Şablonu kaydetmeden önce tüm seçenekleri onaylayın veya reddedin."));
      return;
    }
    await saveCatalogDecisions(sourceId);
  }
}

/** The primary button of every step. */
export async function handleConfirmTemplateStep(): Promise<void> {
  const start = templateStore.get();
  if (start.isSaving) return;
  // A dialog opened by the import's check edits only the catalog decisions of a source whose
  // template is stored already; there is no draft to check or store again.
  const keepsStoredTemplate =
    start.currentSourceId !== null && start.analysis === null && start.xmlCatalogPreparation !== null;
  if (!keepsStoredTemplate) {
    const refusal = templateSaveCheck();
    if (refusal) {
      setFeedMessage(failure(refusal));
      return;
    }
  }
  templateStore.update({ isSaving: true, progress: "Alan eşleştirmeleri kaydediliyor..." });
  setFeedMessage(null);
  try {
    let sourceId = start.currentSourceId;
    if (sourceId === null) {
      sourceId = await createSource();
      // Kept at once: should storing the template fail, the next attempt stores it for this
      // source instead of creating the source again, which its URL would refuse.
      templateStore.update({ currentSourceId: sourceId });
      void loadFeedSources();
      await storeFieldTemplate(sourceId);
      await openCategories(sourceId);
      return;
    }
    if (!keepsStoredTemplate) await storeFieldTemplate(sourceId);
    if (start.xmlTemplateStep === "fields" || start.xmlCatalogPreparation === null) {
      await openCategories(sourceId);
    } else {
      await advanceCatalogStep(sourceId);
    }
  } catch (error) {
    setFeedMessage(failure(translateFeedError(errorText(error))));
  } finally {
    templateStore.update({ isSaving: false, progress: null });
  }
}
