// The three ways into the template dialog: a new feed URL from the set-up form, "Analiz" of a saved
// source, and the catalog review of a saved source. Each analyses the feed, proposes the field rows
// (or takes the source's saved ones) and opens the dialog with a preview when the feed shows where
// its products are.
import { errorText } from "../../../lib/inputError";
import { invokeCommand } from "../../../lib/ipc";
import { failure, info } from "../../../lib/notice";
import type { XmlSource } from "../../../lib/records/feedSources";
import type { XmlAnalysis } from "../../../lib/records/feedTemplate";
import { feedSourceStore, loadFeedSources, setFeedMessage } from "../../../lib/state/feedSourceState";
import { normalizeFeedUrl } from "../feedUrl";
import { loadCatalogMatches } from "./catalogActions";
import { proposeFieldMappings, rowsFromSavedMappings } from "./fieldAutoMapping";
import { simulateTemplate } from "./fieldStepActions";
import { translateFeedError } from "./templateChecks";
import { clearForNewAnalysis, templateStore } from "./templateState";

export const NO_PRODUCT_NODE = "XML içinde ürün node tespit edilemedi.";

function keepAnalysis(analysis: XmlAnalysis): void {
  templateStore.update({ analysis, rows: proposeFieldMappings(analysis) });
}

function setAnalyzing(isAnalyzing: boolean): void {
  feedSourceStore.update({ isAnalyzing });
}

/** Opens a saved source: "Analiz" on its card, and a new URL that is already a source. */
export async function handleAnalyzeXmlSource(source: XmlSource): Promise<void> {
  clearForNewAnalysis();
  templateStore.update({ currentSourceId: source.id, xmlTemplateStep: "fields" });
  if (source.source_url) feedSourceStore.update({ sourceUrl: source.source_url });
  setAnalyzing(true);
  try {
    const analysis = await invokeCommand("analyze_xml_source", { sourceId: source.id });
    keepAnalysis(analysis);
    const path = analysis.suggested_product_node_path;
    if (path) {
      await invokeCommand("update_xml_source_product_node_path", {
        request: { xml_source_id: source.id, product_node_path: path },
      });
      await loadFeedSources();
      setFeedMessage(info(`Ürün node otomatik tespit edildi: ${path}`));
    } else {
      templateStore.update({ analysisError: NO_PRODUCT_NODE });
    }
    const saved = await invokeCommand("list_field_mappings", { xmlSourceId: source.id });
    if (saved.length > 0) {
      templateStore.update({ rows: rowsFromSavedMappings(saved, analysis) });
      await loadCatalogMatches(source.id);
    }
    if (path && source.source_url) {
      templateStore.update({ isOpen: true });
      await simulateTemplate(source.source_url, path);
    }
  } catch (error) {
    templateStore.update({ analysisError: errorText(error) });
  } finally {
    const { analysisError } = templateStore.get();
    if (analysisError) setFeedMessage(failure(analysisError));
    setAnalyzing(false);
  }
}

/** The set-up form's scan: a known URL opens its source; a new one is analysed and previewed. */
export async function handleCreateXmlSource(): Promise<void> {
  const { supplierName, sourceUrl, xmlSources } = feedSourceStore.get();
  if (supplierName.trim() === "") {
    setFeedMessage(failure("Tedarikçi adı zorunludur."));
    return;
  }
  setFeedMessage(null);
  clearForNewAnalysis();
  templateStore.update({ currentSourceId: null, xmlTemplateStep: "fields" });
  const wanted = normalizeFeedUrl(sourceUrl);
  const known = xmlSources.find(
    (source) => source.source_type === "url" && normalizeFeedUrl(source.source_url ?? "") === wanted,
  );
  if (known) {
    setFeedMessage(
      info(
        `Bu XML kaynağı zaten "${known.name}" olarak ekli. Yeni oturum açmadan mevcut kaynak açılıyor.`,
      ),
    );
    await handleAnalyzeXmlSource(known);
    return;
  }
  setAnalyzing(true);
  try {
    const analysis = await invokeCommand("analyze_xml_url", { request: { source_url: sourceUrl } });
    keepAnalysis(analysis);
    const path = analysis.suggested_product_node_path;
    if (path) {
      templateStore.update({ xmlTemplateStep: "fields", isOpen: true });
      setFeedMessage(info("XML tarandı. Ürün şablonunu kontrol edip kaydedin."));
      await simulateTemplate(sourceUrl, path);
    } else {
      templateStore.update({ analysisError: NO_PRODUCT_NODE });
    }
  } catch (error) {
    templateStore.update({ analysisError: errorText(error) });
  } finally {
    const { analysisError } = templateStore.get();
    if (analysisError) setFeedMessage(failure(analysisError));
    setAnalyzing(false);
  }
}

/** The catalog review of a saved source: its catalog steps, or its field step while none is saved. */
export async function handleReviewXmlCatalog(source: XmlSource): Promise<void> {
  if (!source.source_url) {
    setFeedMessage(failure("Katalog onayı için XML URL bulunamadı."));
    return;
  }
  const url = source.source_url;
  clearForNewAnalysis();
  templateStore.update({
    currentSourceId: source.id,
    xmlTemplateStep: "categories",
    progress: `${source.name} için katalog eşleştirme ekranı hazırlanıyor...`,
  });
  feedSourceStore.update({ sourceUrl: url });
  setAnalyzing(true);
  setFeedMessage(
    info(`${source.name} katalog eşleştirmesi açılıyor. XML alanları ve mevcut şablon kontrol ediliyor.`),
  );
  try {
    const analysis = await invokeCommand("analyze_xml_source", { sourceId: source.id });
    const saved = await invokeCommand("list_field_mappings", { xmlSourceId: source.id });
    const path = analysis.suggested_product_node_path;
    if (saved.length === 0) {
      setFeedMessage(info("Önce alan şablonunu onaylayın; ardından kategori eşleştirmesine geçebilirsiniz."));
      keepAnalysis(analysis);
      templateStore.update({ xmlTemplateStep: "fields" });
      if (path) {
        templateStore.update({ isOpen: true });
        await simulateTemplate(url, path);
      }
      return;
    }
    templateStore.update({ analysis, rows: rowsFromSavedMappings(saved, analysis) });
    if (path) {
      await invokeCommand("update_xml_source_product_node_path", {
        request: { xml_source_id: source.id, product_node_path: path },
      });
    }
    const loaded = await loadCatalogMatches(source.id);
    templateStore.update({ xmlTemplateStep: "categories", isOpen: true });
    if (path) await simulateTemplate(url, path);
    if (loaded) {
      setFeedMessage(info("Katalog eşleştirme adımı açıldı. Onay bekleyen kategorileri kontrol edin."));
    }
  } catch (error) {
    const text = translateFeedError(errorText(error));
    templateStore.update({ analysisError: text });
    setFeedMessage(failure(text));
  } finally {
    setAnalyzing(false);
    templateStore.update({ progress: null });
  }
}
