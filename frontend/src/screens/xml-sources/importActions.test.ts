import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { importResultRecord, xmlSourceRecord } from "../../../test/feedSourceFixtures";
import { failure, info } from "../../lib/notice";
import type { XmlCatalogMatchItem, XmlCatalogPreparation, XmlOptionMatchItem } from "../../lib/records/feedCatalog";
import { jobPanelStore } from "../jobs";
import { feedSourceStore, initialFeedSourceState } from "../../lib/state/feedSourceState";
import { handleImportXmlSource, startXmlImport, UNDECIDED_CATALOG_MESSAGE } from "./importActions";
import { importStore, initialImportState } from "./importState";
import { initialTemplateState, templateStore } from "./template/templateState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;

beforeEach(() => {
  backEnd = fakeBackEnd();
  importStore.update(initialImportState());
  templateStore.update(initialTemplateState());
  feedSourceStore.update({ ...initialFeedSourceState(), xmlSources: [xmlSourceRecord(3, { name: "Deniz XML" })] });
});

const entry = (is_saved: boolean): XmlCatalogMatchItem => ({
  source_value: "Giyim > Tişört",
  product_count: 2,
  matched_id: null,
  matched_label: null,
  score: 0,
  will_create_new: true,
  is_saved,
  suggestions: [],
});

const option = (is_saved: boolean, rejected: boolean): XmlOptionMatchItem => ({
  source_name: "Beden",
  usage_count: 3,
  matched_id: null,
  matched_label: null,
  score: 0,
  will_create_new: true,
  is_saved,
  rejected,
  suggestions: [],
  values: [entry(false)],
});

const preparation = (fields: Partial<XmlCatalogPreparation>): XmlCatalogPreparation => ({
  categories: [entry(true)],
  brands: [entry(true)],
  options: [],
  apply_summary: null,
  ...fields,
});

describe("startXmlImport's catalog check", () => {
  it.each([
    ["an unsaved category", { categories: [entry(true), entry(false)] }, "categories"],
    ["an unsaved brand", { brands: [entry(false)] }, "brands"],
    ["an unsaved option that is not rejected", { options: [option(false, false)] }, "options"],
  ])("%s holds the import back and opens its catalog step", async (_, fields, step) => {
    backEnd.answer("analyze_xml_catalog_matches", preparation(fields));
    await handleImportXmlSource(3);
    expect(backEnd.calls[0]).toEqual({
      command: "analyze_xml_catalog_matches",
      args: { request: { xml_source_id: 3 } },
    });
    expect(backEnd.commands()).not.toContain("import_xml_source");
    expect(feedSourceStore.get().formMessage).toEqual(info(UNDECIDED_CATALOG_MESSAGE));
    expect(importStore.get().isImportModalOpen).toBe(false);
    expect(templateStore.get()).toMatchObject({
      isPreparingXmlCatalog: false,
      isOpen: true,
      currentSourceId: 3,
      waitingImportSourceId: 3,
      xmlTemplateStep: step,
    });
  });

  it("lets rejected options (and option values) through", async () => {
    backEnd.answer("analyze_xml_catalog_matches", preparation({ options: [option(false, true), option(true, false)] }));
    backEnd.answer("import_xml_source", importResultRecord({ total_items: 2, imported_items: 2 }));
    await handleImportXmlSource(3);
    expect(backEnd.commands()).toContain("import_xml_source");
  });

  it("stops with the check's error text", async () => {
    backEnd.fail("analyze_xml_catalog_matches", "XML içinde ürün node adayı bulunamadı.");
    await handleImportXmlSource(3);
    expect(backEnd.commands()).toEqual(["analyze_xml_catalog_matches"]);
    expect(feedSourceStore.get().formMessage).toEqual(failure("XML içinde ürün node adayı bulunamadı."));
    expect(templateStore.get()).toMatchObject({ isPreparingXmlCatalog: false, isOpen: false });
  });

  it("shows its loading flag while it runs", async () => {
    const held = backEnd.hold("analyze_xml_catalog_matches");
    const running = handleImportXmlSource(3);
    expect(templateStore.get().isPreparingXmlCatalog).toBe(true);
    held.reject("kapalı");
    await running;
    expect(templateStore.get().isPreparingXmlCatalog).toBe(false);
  });
});

describe("startXmlImport's run", () => {
  it("follows the import in its dialog, then reloads the products and the lists", async () => {
    importStore.update({ importResult: importResultRecord({ batch_id: 1 }) });
    jobPanelStore.update({ lastJobMessage: info("eski") });
    const held = backEnd.hold("import_xml_source");
    const result = importResultRecord({ batch_id: 9, total_items: 1500, imported_items: 1498 });
    const running = startXmlImport(3, { skipCheck: true });
    expect(importStore.get()).toMatchObject({
      isImportingSourceId: 3,
      isImportModalOpen: true,
      importModalSourceName: "Deniz XML",
      importResult: null,
      importProgressMessage: "Ürünler normalize ediliyor, kategori/marka/seçenek eşleşmeleri uygulanıyor...",
    });
    expect(jobPanelStore.get().lastJobMessage).toBeNull();
    held.resolve(result);
    await running;
    expect(backEnd.commands()).toEqual(["import_xml_source", "list_products", "list_suppliers", "list_xml_sources"]);
    expect(backEnd.calls[0].args).toEqual({ sourceId: 3 });
    expect(importStore.get()).toMatchObject({
      isImportingSourceId: null,
      isImportModalOpen: true,
      importProgressMessage: null,
      importResult: result,
    });
    expect(feedSourceStore.get().formMessage).toEqual(info("1498/1500 ürün/varyant içe aktarıldı."));
  });

  it("shows a failed import's text and forgets the last result", async () => {
    importStore.update({ importResult: importResultRecord() });
    backEnd.fail("import_xml_source", "Import icin once alan eslestirmesi yapilmalidir.");
    await startXmlImport(3, { skipCheck: true });
    expect(importStore.get()).toMatchObject({ importResult: null, isImportingSourceId: null, isImportModalOpen: true });
    expect(feedSourceStore.get().formMessage).toEqual(failure("Import icin once alan eslestirmesi yapilmalidir."));
    expect(backEnd.commands()).toEqual(["import_xml_source"]);
  });

  it.each([
    ["Şablonu tamamlanan XML kaynağı", "Şablonu tamamlanan XML kaynağı"],
    [null, "XML kaynak #7"],
  ])("titles a source missing from the list with %j", async (fallbackName, title) => {
    backEnd.fail("import_xml_source", "x");
    await startXmlImport(7, { fallbackName, skipCheck: true });
    expect(importStore.get().importModalSourceName).toBe(title);
  });
});
