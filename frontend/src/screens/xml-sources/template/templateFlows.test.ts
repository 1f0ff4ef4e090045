import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../../test/fakeBackEnd";
import { xmlSourceRecord } from "../../../../test/feedSourceFixtures";
import { failure, info } from "../../../lib/notice";
import type { XmlCatalogPreparation } from "../../../lib/records/feedCatalog";
import type { XmlSource } from "../../../lib/records/feedSources";
import type { XmlAnalysis } from "../../../lib/records/feedTemplate";
import { feedSourceStore, initialFeedSourceState } from "../../../lib/state/feedSourceState";
import { importStore, initialImportState } from "../importState";
import { initialXmlSourcesState, xmlSourcesStore } from "../xmlSourcesState";
import { approveAllCatalogItems, approveAllXmlOptions, openCatalogStepForImport } from "./catalogActions";
import { confirmAllRows, setRowDefault, setRowPath } from "./fieldStepActions";
import { handleAnalyzeXmlSource, handleCreateXmlSource, handleReviewXmlCatalog } from "./templateEntry";
import { handleConfirmTemplateStep, knownSupplier } from "./templateSave";
import { initialTemplateState, templateStore } from "./templateState";

vi.mock("../../../lib/ipc");

const URL_TEXT = "https://bayi.example.com/export/urunler.xml";

const ANALYSIS: XmlAnalysis = {
  sample_bytes: 2048,
  suggested_product_node_path: "/Urunler/Urun",
  suggested_variant_mode: "nested",
  suggested_variant_node_path: "/Urunler/Urun/Varyantlar/Varyant",
  variant_confidence: 100,
  confidence: 100,
  node_candidates: [],
  field_candidates: [
    { path: "/Urunler/Urun/UrunAdi", name: "UrunAdi", repeat_count: 1, repeats_across_products: false },
    { path: "/Urunler/Urun/Fiyat", name: "Fiyat", repeat_count: 1, repeats_across_products: false },
  ],
  sample_fields: [
    { path: "/Urunler/Urun/UrunAdi", name: "UrunAdi", value: "Tişört", values: ["Tişört"], repeat_count: 1 },
  ],
};

const EMPTY_PREPARATION: XmlCatalogPreparation = { categories: [], brands: [], options: [], apply_summary: null };

const source = (extra: Partial<XmlSource> = {}): XmlSource =>
  xmlSourceRecord(7, { name: "bayi.example.com / urunler.xml", source_url: URL_TEXT, ...extra });

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  templateStore.update(initialTemplateState());
  importStore.update(initialImportState());
  xmlSourcesStore.update(initialXmlSourcesState());
  feedSourceStore.update({ ...initialFeedSourceState(), supplierName: "Bayi A.Ş.", sourceUrl: URL_TEXT });
  backEnd.answer("simulate_xml_template", { product_node_path: "/Urunler/Urun", variant_node_path: null, products: [], warnings: [] });
  backEnd.answer("list_suppliers", []);
  backEnd.answer("list_xml_sources", []);
});

const message = () => feedSourceStore.get().formMessage;
const argsOf = (command: string) => backEnd.calls.filter((call) => call.command === command).map((call) => call.args);

describe("a new feed URL", () => {
  it("needs the supplier's name", async () => {
    feedSourceStore.update({ supplierName: "  " });
    await handleCreateXmlSource();
    expect(message()).toEqual(failure("Tedarikçi adı zorunludur."));
    expect(backEnd.calls).toEqual([]);
  });

  it("is analysed, proposed and previewed with every row that has content", async () => {
    backEnd.answer("analyze_xml_url", ANALYSIS);
    await handleCreateXmlSource();
    expect(argsOf("analyze_xml_url")).toEqual([{ request: { source_url: URL_TEXT } }]);
    expect(templateStore.get()).toMatchObject({ isOpen: true, xmlTemplateStep: "fields", currentSourceId: null });
    expect(message()).toEqual(info("XML tarandı. Ürün şablonunu kontrol edip kaydedin."));
    const [simulate] = argsOf("simulate_xml_template") as Array<{ request: { mappings: { target_field: string }[]; limit: number } }>;
    expect(simulate.request.limit).toBe(5);
    expect(simulate.request.mappings.map((m) => m.target_field)).toEqual(["name", "sale_price"]);
    expect(feedSourceStore.get().isAnalyzing).toBe(false);
  });

  it("says so when the feed shows no product element, and opens nothing", async () => {
    backEnd.answer("analyze_xml_url", { ...ANALYSIS, suggested_product_node_path: null });
    await handleCreateXmlSource();
    expect(message()).toEqual(failure("XML içinde ürün node tespit edilemedi."));
    expect(templateStore.get()).toMatchObject({ isOpen: false, analysisError: "XML içinde ürün node tespit edilemedi." });
  });

  it("opens the saved source of a URL that differs only in case and slashes", async () => {
    feedSourceStore.update({ sourceUrl: "HTTPS://BAYI.example.com/export/urunler.xml/", xmlSources: [source()] });
    backEnd.answer("analyze_xml_source", ANALYSIS);
    backEnd.answer("update_xml_source_product_node_path", source());
    backEnd.answer("list_field_mappings", []);
    await handleCreateXmlSource();
    expect(backEnd.commands()).not.toContain("analyze_xml_url");
    expect(argsOf("analyze_xml_source")).toEqual([{ sourceId: 7 }]);
    expect(templateStore.get()).toMatchObject({ currentSourceId: 7, isOpen: true });
  });

  it("creates the supplier and the source, stores the confirmed rows and opens the categories", async () => {
    backEnd.answer("analyze_xml_url", ANALYSIS);
    backEnd.answer("create_supplier", { id: 3, name: "Bayi A.Ş." });
    backEnd.answer("create_xml_source", source({ id: 11 }));
    backEnd.answer("save_field_mappings", []);
    backEnd.answer("analyze_xml_catalog_matches", EMPTY_PREPARATION);
    await handleCreateXmlSource();
    confirmAllRows();
    await handleConfirmTemplateStep();
    expect(argsOf("create_supplier")).toEqual([{ request: { name: "Bayi A.Ş.", code: null, website: null } }]);
    expect(argsOf("create_xml_source")).toEqual([
      {
        request: {
          supplier_id: 3,
          name: "bayi.example.com / urunler.xml",
          source_type: "url",
          source_url: URL_TEXT,
          file_path: null,
          product_node_path: "/Urunler/Urun",
          variant_mode: "nested",
          group_code_field: null,
        },
      },
    ]);
    expect(argsOf("save_field_mappings")).toEqual([
      {
        request: {
          xml_source_id: 11,
          mappings: [
            { source_field_path: "/Urunler/Urun/UrunAdi", target_field: "name", transform_type: null, default_value: null, is_required: true },
            { source_field_path: "/Urunler/Urun/Fiyat", target_field: "sale_price", transform_type: null, default_value: null, is_required: true },
          ],
        },
      },
    ]);
    expect(argsOf("analyze_xml_catalog_matches")).toEqual([{ request: { xml_source_id: 11 } }]);
    expect(templateStore.get()).toMatchObject({
      currentSourceId: 11,
      xmlTemplateStep: "categories",
      xmlCatalogPreparation: EMPTY_PREPARATION,
      isSaving: false,
      progress: null,
    });
    expect(message()).toEqual(info("Alan şablonu kaydedildi. Kategori eşleştirme adımını kontrol edin."));
  });

  it("keeps the created source when storing its template fails, so a retry does not create it again", async () => {
    backEnd.answer("analyze_xml_url", ANALYSIS);
    backEnd.answer("create_supplier", { id: 3, name: "Bayi A.Ş." });
    backEnd.answer("create_xml_source", source({ id: 11 }));
    backEnd.fail("save_field_mappings", "database is locked");
    await handleCreateXmlSource();
    confirmAllRows();
    await handleConfirmTemplateStep();
    expect(message()).toEqual(failure("database is locked"));
    backEnd.answer("save_field_mappings", []);
    backEnd.answer("analyze_xml_catalog_matches", EMPTY_PREPARATION);
    await handleConfirmTemplateStep();
    expect(argsOf("create_xml_source")).toHaveLength(1);
    expect(templateStore.get().xmlTemplateStep).toBe("categories");
  });

  it("reuses a listed supplier by folded code, else by folded name", () => {
    const suppliers = [
      { id: 1, name: "Başka", code: "BYI-1", website: null, is_active: 1, created_at: "", updated_at: "" },
      { id: 2, name: "Bayi AŞ", code: null, website: null, is_active: 1, created_at: "", updated_at: "" },
    ];
    expect(knownSupplier(suppliers, "Bayi A.Ş.", "byi 1")?.id).toBe(1);
    expect(knownSupplier(suppliers, "Bayi A.Ş.", "")?.id).toBe(2);
    expect(knownSupplier(suppliers, "Yeni", "X")).toBeUndefined();
  });
});

describe("the checks before saving", () => {
  it("refuse unconfirmed rows, and do nothing else", async () => {
    backEnd.answer("analyze_xml_url", ANALYSIS);
    await handleCreateXmlSource();
    backEnd.calls.length = 0;
    await handleConfirmTemplateStep();
    expect(message()).toEqual(
      failure("Ürün adı, Satış fiyatı alanlarını onaylayın veya gereksizse silin. Boş kalan alanların eşleşmesi zorunlu değil."),
    );
    expect(backEnd.calls).toEqual([]);
  });

  it("refuse a template whose feed showed no product element", async () => {
    templateStore.update({ analysis: { ...ANALYSIS, suggested_product_node_path: null } });
    await handleConfirmTemplateStep();
    expect(message()).toEqual(failure("Ürün node tespit edilmeden şablon kaydedilemez."));
  });
});

describe("editing rows", () => {
  it("unconfirms an edited row, keeps its badge on a new default and drops the catalog decisions", async () => {
    backEnd.answer("analyze_xml_url", ANALYSIS);
    await handleCreateXmlSource();
    confirmAllRows();
    templateStore.update({ xmlCatalogPreparation: EMPTY_PREPARATION, confirmedXmlBrandSources: ["A"] });
    setRowDefault(0, "Varsayılan ad");
    const [first] = templateStore.get().rows;
    expect(first).toMatchObject({ confirmed: false, confidence_status: "matched", default_value: "Varsayılan ad" });
    expect(templateStore.get()).toMatchObject({ xmlCatalogPreparation: null, confirmedXmlBrandSources: [] });
    setRowPath(1, "");
    expect(templateStore.get().rows[1]).toMatchObject({ confidence_score: 0, confidence_status: "missing" });
    setRowPath(1, "/Urunler/Urun/Fiyat");
    expect(templateStore.get().rows[1]).toMatchObject({ confidence_score: 90, confidence_status: "matched" });
  });
});

describe("a saved source", () => {
  const saved = [
    { id: 1, xml_source_id: 7, source_field_path: "/Urunler/Urun/UrunAdi", target_field: "name", transform_type: null, default_value: null, is_required: 1, created_at: "", updated_at: "" },
  ];

  it("stores the suggested node path, takes its saved rows unconfirmed and loads its catalog analysis", async () => {
    backEnd.answer("analyze_xml_source", ANALYSIS);
    backEnd.answer("update_xml_source_product_node_path", source());
    backEnd.answer("list_field_mappings", saved);
    backEnd.answer("analyze_xml_catalog_matches", EMPTY_PREPARATION);
    await handleAnalyzeXmlSource(source());
    expect(argsOf("update_xml_source_product_node_path")).toEqual([
      { request: { xml_source_id: 7, product_node_path: "/Urunler/Urun" } },
    ]);
    expect(templateStore.get().rows[0]).toMatchObject({ target_field: "name", confirmed: false });
    expect(templateStore.get()).toMatchObject({ isOpen: true, xmlCatalogPreparation: EMPTY_PREPARATION });
    expect(message()).toEqual(info("Ürün node otomatik tespit edildi: /Urunler/Urun"));
  });

  it("opens no dialog for a file feed", async () => {
    backEnd.answer("analyze_xml_source", ANALYSIS);
    backEnd.answer("update_xml_source_product_node_path", source());
    backEnd.answer("list_field_mappings", []);
    await handleAnalyzeXmlSource(source({ source_type: "file", source_url: null, file_path: "/tmp/f.xml" }));
    expect(templateStore.get().isOpen).toBe(false);
  });

  it("opens the catalog review at the categories, or at the fields while no template is saved", async () => {
    backEnd.answer("analyze_xml_source", ANALYSIS);
    backEnd.answer("update_xml_source_product_node_path", source());
    backEnd.answer("list_field_mappings", []);
    await handleReviewXmlCatalog(source());
    expect(templateStore.get()).toMatchObject({ xmlTemplateStep: "fields", isOpen: true, progress: null });
    expect(message()).toEqual(info("Önce alan şablonunu onaylayın; ardından kategori eşleştirmesine geçebilirsiniz."));

    backEnd.answer("list_field_mappings", saved);
    backEnd.answer("analyze_xml_catalog_matches", EMPTY_PREPARATION);
    await handleReviewXmlCatalog(source());
    expect(templateStore.get()).toMatchObject({ xmlTemplateStep: "categories", isOpen: true });
    expect(message()).toEqual(info("Katalog eşleştirme adımı açıldı. Onay bekleyen kategorileri kontrol edin."));
  });

  it("refuses the catalog review of a source without URL", async () => {
    await handleReviewXmlCatalog(source({ source_url: null }));
    expect(message()).toEqual(failure("Katalog onayı için XML URL bulunamadı."));
  });

  it("keeps a failed catalog analysis in the panel and the message line", async () => {
    backEnd.answer("analyze_xml_source", ANALYSIS);
    backEnd.answer("update_xml_source_product_node_path", source());
    backEnd.answer("list_field_mappings", saved);
    backEnd.fail("analyze_xml_catalog_matches", "XML içinde ürün node adayı bulunamadı.");
    await handleReviewXmlCatalog(source());
    expect(templateStore.get()).toMatchObject({
      xmlCatalogPreparation: null,
      xmlCatalogPreparationError: "XML içinde ürün node adayı bulunamadı.",
    });
    expect(message()).toEqual(
      failure("Kategori, marka ve seçenek hazırlığı açılamadı: XML içinde ürün node adayı bulunamadı."),
    );
  });
});

describe("the catalog steps", () => {
  const prep: XmlCatalogPreparation = {
    categories: [
      { source_value: "Giyim", product_count: 2, matched_id: null, matched_label: null, score: 0, will_create_new: true, is_saved: false, suggestions: [] },
    ],
    brands: [],
    options: [],
    apply_summary: null,
  };

  it("go from step to step and store the decisions at the end", async () => {
    backEnd.answer("analyze_xml_source", ANALYSIS);
    backEnd.answer("update_xml_source_product_node_path", source());
    backEnd.answer("list_field_mappings", [
      { id: 1, xml_source_id: 7, source_field_path: "/Urunler/Urun/UrunAdi", target_field: "name", transform_type: null, default_value: null, is_required: 1, created_at: "", updated_at: "" },
    ]);
    backEnd.answer("analyze_xml_catalog_matches", prep);
    backEnd.answer("save_field_mappings", []);
    await handleReviewXmlCatalog(source());
    confirmAllRows();
    expect(templateStore.get().xmlTemplateStep).toBe("categories");
    await handleConfirmTemplateStep();
    expect(message()).toEqual(failure("Marka eşleştirmeye geçmeden önce tüm kategorileri onaylayın."));
    approveAllCatalogItems("categories");
    await handleConfirmTemplateStep();
    expect(templateStore.get().xmlTemplateStep).toBe("brands");
    expect(message()).toEqual(info("Kategori eşleştirme onaylandı. Marka eşleştirme adımını kontrol edin."));
    await handleConfirmTemplateStep();
    expect(templateStore.get().xmlTemplateStep).toBe("options");
    approveAllXmlOptions();
    backEnd.answer("save_xml_catalog_mappings", { ...prep, apply_summary: null });
    backEnd.hold("import_xml_source");
    await handleConfirmTemplateStep();
    // The template is stored again at every press, the refused one included.
    expect(argsOf("save_field_mappings")).toHaveLength(4);
    expect(argsOf("save_xml_catalog_mappings")).toEqual([
      {
        request: {
          xml_source_id: 7,
          categories: [{ source_value: "Giyim", target_id: null, target_label: null, create_new: true, score: 0, product_count: 2 }],
          brands: [],
          options: [],
        },
      },
    ]);
    expect(templateStore.get().isOpen).toBe(false);
    // The import starts at once, without a second catalog check, in its own dialog.
    expect(argsOf("import_xml_source")).toEqual([{ sourceId: 7 }]);
    expect(importStore.get()).toMatchObject({
      isImportModalOpen: true,
      isImportingSourceId: 7,
      importModalSourceName: "Şablonu tamamlanan XML kaynağı",
    });
    expect(backEnd.commands().filter((c) => c === "analyze_xml_catalog_matches")).toHaveLength(1);
    // The set-up is over: the form is empty for the next feed and the source's card is revealed.
    expect(feedSourceStore.get()).toMatchObject({ supplierName: "", supplierCode: "", sourceUrl: "" });
    expect(xmlSourcesStore.get().revealedSourceId).toBe(7);
  });

  it("opened by the import's check, store only the decisions and forget the waiting import", async () => {
    openCatalogStepForImport(9, prep);
    expect(templateStore.get()).toMatchObject({ isOpen: true, xmlTemplateStep: "categories", waitingImportSourceId: 9 });
    approveAllCatalogItems("categories");
    await handleConfirmTemplateStep();
    await handleConfirmTemplateStep();
    backEnd.answer("save_xml_catalog_mappings", prep);
    await handleConfirmTemplateStep();
    expect(backEnd.commands()).not.toContain("save_field_mappings");
    expect(argsOf("save_xml_catalog_mappings")).toHaveLength(1);
    expect(templateStore.get()).toMatchObject({ isOpen: false, waitingImportSourceId: null });
  });
});
