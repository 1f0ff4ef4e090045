import { describe, expect, it } from "vitest";
import type {
  XmlCatalogMatchItem,
  XmlCatalogPreparation,
  XmlOptionMatchItem,
} from "../../../lib/records/feedCatalog";
import {
  approveAll,
  approveAllOptions,
  approveItem,
  approveOption,
  bulkLinkBrands,
  canProceed,
  catalogSaveRequest,
  catalogSaveSummary,
  chooseTarget,
  decisionsFromAnalysis,
  decisionsFromImportCheck,
  firstUndecidedStep,
  hasUndecidedCatalogEntries,
  rejectOption,
  scoreClass,
} from "./catalogSteps";
import { type CatalogDecisions, NO_CATALOG_DECISIONS } from "./templateState";

const item = (source_value: string, extra: Partial<XmlCatalogMatchItem> = {}): XmlCatalogMatchItem => ({
  source_value,
  product_count: 3,
  matched_id: null,
  matched_label: null,
  score: 0,
  will_create_new: true,
  is_saved: false,
  suggestions: [],
  ...extra,
});

const option = (source_name: string, extra: Partial<XmlOptionMatchItem> = {}): XmlOptionMatchItem => ({
  source_name,
  usage_count: 5,
  matched_id: null,
  matched_label: null,
  score: 0,
  will_create_new: true,
  is_saved: false,
  rejected: false,
  suggestions: [],
  values: [],
  ...extra,
});

const suggestion = (id: number, label: string, score: number) => ({ id, label, score });

function preparation(extra: Partial<XmlCatalogPreparation> = {}): XmlCatalogPreparation {
  return { categories: [], brands: [], options: [], apply_summary: null, ...extra };
}

const decisions = (prep: XmlCatalogPreparation, extra: Partial<CatalogDecisions> = {}): CatalogDecisions => ({
  ...decisionsFromAnalysis(prep),
  ...extra,
});

/** Applies a change the way the store does. */
const after = (state: CatalogDecisions, change: Partial<CatalogDecisions>): CatalogDecisions => ({
  ...state,
  ...change,
});

describe("score classes", () => {
  it.each([
    [100, "matched"],
    [90, "matched"],
    [89, "review"],
    [50, "review"],
    [49, "missing"],
    [0, "missing"],
  ])("%d is %s", (score, cls) => {
    expect(scoreClass(score)).toBe(cls);
  });
});

describe("loading an analysis", () => {
  const prep = preparation({
    categories: [
      item("Giyim > Tişört", { matched_id: 4, matched_label: "Giyim > Tişört", score: 95, will_create_new: false }),
      item("Ev > Havlu", { matched_id: 8, matched_label: "Ev > Havlu", score: 70, will_create_new: false, is_saved: true }),
    ],
    brands: [item("Marka Işık"), item("Marka Çağ")],
    options: [
      option("Renk", { matched_id: 1, matched_label: "Renk", score: 100, will_create_new: false, is_saved: true }),
      option("Desen", { is_saved: true, rejected: true, matched_id: 3, matched_label: "Desen", score: 100 }),
      option("Yaka"),
    ],
  });

  it("approves only what is stored, ticks every brand and clears the bulk choice", () => {
    expect(decisionsFromAnalysis(prep)).toEqual({
      xmlCatalogPreparation: prep,
      xmlCatalogPreparationError: null,
      confirmedXmlCategorySources: ["Ev > Havlu"],
      confirmedXmlBrandSources: [],
      confirmedXmlOptionSources: ["Renk"],
      rejectedXmlOptionSources: ["Desen"],
      selectedXmlBrandSources: ["Marka Işık", "Marka Çağ"],
      bulkXmlBrandTargetId: "",
    });
  });

  it("asks again for every stored decision when the import's check opens the steps", () => {
    expect(decisionsFromImportCheck(prep)).toMatchObject({
      confirmedXmlCategorySources: [],
      confirmedXmlBrandSources: [],
      confirmedXmlOptionSources: [],
      rejectedXmlOptionSources: ["Desen"],
    });
  });

  it("finds the first kind with an undecided entry; rejected options hold nothing", () => {
    expect(firstUndecidedStep(prep)).toBe("categories");
    const onlyRejected = preparation({ options: [option("Desen", { rejected: true, is_saved: true })] });
    expect(firstUndecidedStep(onlyRejected)).toBe("fields");
    expect(hasUndecidedCatalogEntries(onlyRejected)).toBe(false);
    expect(firstUndecidedStep(preparation({ options: [option("Yaka")] }))).toBe("options");
    expect(firstUndecidedStep(preparation({ brands: [item("A", { is_saved: true }), item("B")] }))).toBe("brands");
  });
});

describe("permission to go on", () => {
  it("holds for empty kinds, for a step without analysis and for the field step", () => {
    const empty = decisions(preparation());
    expect(["categories", "brands", "options", "fields"].map((s) => canProceed(s as never, empty))).toEqual([
      true,
      true,
      true,
      true,
    ]);
    expect(canProceed("categories", NO_CATALOG_DECISIONS)).toBe(true);
  });

  it("needs every category or brand approved, and every option approved or rejected", () => {
    const state = decisions(
      preparation({ categories: [item("A"), item("B")], options: [option("Renk"), option("Beden")] }),
    );
    expect(canProceed("categories", state)).toBe(false);
    expect(canProceed("categories", after(state, approveAll(state, "categories")))).toBe(true);
    const oneRejected = after(state, rejectOption(state, "Renk"));
    expect(canProceed("options", oneRejected)).toBe(false);
    expect(canProceed("options", after(oneRejected, approveOption(oneRejected, "Beden")))).toBe(true);
  });
});

describe("decisions on categories and brands", () => {
  it("keeps the target of a proposal at 95 when it is approved", () => {
    const proposed = item("Giyim > Tişört", {
      matched_id: 4,
      matched_label: "Giyim > Tişört",
      score: 95,
      will_create_new: false,
      suggestions: [suggestion(9, "Başka", 99)],
    });
    const state = decisions(preparation({ categories: [proposed] }));
    const change = approveItem(state, "categories", "Giyim > Tişört");
    expect(change.xmlCatalogPreparation!.categories[0]).toMatchObject({ matched_id: 4, is_saved: true });
    expect(change.confirmedXmlCategorySources).toEqual(["Giyim > Tişört"]);
  });

  it("keeps a creation a creation, and takes the first suggestion for a row without target", () => {
    const created = item("Yeni", { will_create_new: true, suggestions: [suggestion(2, "Eski", 55)] });
    const open = item("Açık", { will_create_new: false, suggestions: [suggestion(5, "Marka Öz", 62)] });
    const state = decisions(preparation({ brands: [created, open] }));
    const change = approveAll(state, "brands");
    expect(change.xmlCatalogPreparation!.brands).toEqual([
      { ...created, is_saved: true },
      { ...open, matched_id: 5, matched_label: "Marka Öz", will_create_new: false, is_saved: true },
    ]);
    expect(change.confirmedXmlBrandSources).toEqual(["Yeni", "Açık"]);
  });

  it("takes the approval back when another target is chosen, labelled from the local list", () => {
    const state = decisions(preparation({ categories: [item("A", { is_saved: true })] }));
    expect(state.confirmedXmlCategorySources).toEqual(["A"]);
    const chosen = chooseTarget(state, "categories", "A", 12, null, [{ id: 12, label: "Ev > Mutfak" }]);
    expect(chosen.xmlCatalogPreparation!.categories[0]).toMatchObject({
      matched_id: 12,
      matched_label: "Ev > Mutfak",
      will_create_new: false,
      is_saved: false,
    });
    expect(chosen.confirmedXmlCategorySources).toEqual([]);
    const fresh = chooseTarget(state, "categories", "A", null, "yok sayılır", []);
    expect(fresh.xmlCatalogPreparation!.categories[0]).toMatchObject({
      matched_id: null,
      matched_label: null,
      will_create_new: true,
    });
  });

  it("links the ticked brands, or all, to the chosen brand and asks for their approval again", () => {
    const prep = preparation({ brands: [item("A", { is_saved: true }), item("B", { is_saved: true }), item("C")] });
    const local = [{ id: 7, label: "Kendi Markam" }];
    const state = decisions(prep, { selectedXmlBrandSources: ["A", "C"], bulkXmlBrandTargetId: "7" });
    const selected = bulkLinkBrands(state, "selected", local);
    expect(selected.xmlCatalogPreparation!.brands.map((b) => [b.source_value, b.matched_id, b.is_saved])).toEqual([
      ["A", 7, false],
      ["B", null, true],
      ["C", 7, false],
    ]);
    expect(selected.confirmedXmlBrandSources).toEqual(["B"]);
    expect(bulkLinkBrands(state, "all", local).confirmedXmlBrandSources).toEqual([]);
    expect(bulkLinkBrands({ ...state, bulkXmlBrandTargetId: "" }, "all", local)).toEqual({});
    expect(bulkLinkBrands({ ...state, bulkXmlBrandTargetId: "8" }, "all", local)).toEqual({});
  });

  it("completes a step of 30 brands with one approval of all", () => {
    const brands = Array.from({ length: 30 }, (_, i) => item(`Marka ${i}`));
    const state = decisions(preparation({ brands }));
    expect(canProceed("brands", after(state, approveAll(state, "brands")))).toBe(true);
  });
});

describe("decisions on options", () => {
  it("links an option to create to its first suggestion, whatever its score", () => {
    const weak = option("Beden", { suggestions: [suggestion(3, "Numara", 20)] });
    const state = decisions(preparation({ options: [weak] }));
    expect(approveOption(state, "Beden").xmlCatalogPreparation!.options[0]).toMatchObject({
      matched_id: 3,
      matched_label: "Numara",
      will_create_new: false,
      is_saved: true,
      rejected: false,
    });
  });

  it("moves an option between approved and rejected", () => {
    const state = decisions(preparation({ options: [option("Renk"), option("Beden")] }));
    const rejected = after(state, rejectOption(state, "Renk"));
    expect([rejected.confirmedXmlOptionSources, rejected.rejectedXmlOptionSources]).toEqual([[], ["Renk"]]);
    const all = after(rejected, approveAllOptions(rejected));
    expect([all.confirmedXmlOptionSources, all.rejectedXmlOptionSources]).toEqual([["Beden"], ["Renk"]]);
    const undone = after(all, approveOption(all, "Renk"));
    expect(undone.rejectedXmlOptionSources).toEqual([]);
    expect(undone.xmlCatalogPreparation!.options[0].rejected).toBe(false);
  });
});

describe("the save request", () => {
  it("sends every decision, creations without target, rejected options with their values", () => {
    const prep = preparation({
      categories: [
        item("Giyim > Tişört", { matched_id: 4, matched_label: "Giyim > Tişört", score: 95, will_create_new: false }),
        item("Yeni > Yol", { matched_id: 6, matched_label: "Eski", score: 40, will_create_new: true, product_count: 2 }),
      ],
      brands: [item("Marka Öz", { matched_id: null, will_create_new: false, score: 30 })],
      options: [
        option("Renk", {
          matched_id: 1,
          matched_label: "Renk",
          will_create_new: false,
          values: [
            item("Kırmızı", { matched_id: 10, matched_label: "Kırmızı", will_create_new: false }),
            item("Bordo"),
          ],
        }),
        option("Desen", { rejected: true, values: [item("Çizgili")] }),
      ],
    });
    expect(catalogSaveRequest(5, prep, ["Desen"])).toEqual({
      xml_source_id: 5,
      categories: [
        { source_value: "Giyim > Tişört", target_id: 4, target_label: "Giyim > Tişört", create_new: false, score: 95, product_count: 3 },
        { source_value: "Yeni > Yol", target_id: null, target_label: null, create_new: true, score: 40, product_count: 2 },
      ],
      brands: [
        { source_value: "Marka Öz", target_id: null, target_label: null, create_new: true, score: 30, product_count: 3 },
      ],
      options: [
        {
          source_name: "Renk",
          matched_id: 1,
          matched_label: "Renk",
          create_new: false,
          rejected: false,
          values: [
            { source_value: "Kırmızı", matched_id: 10, matched_label: "Kırmızı", create_new: false },
            { source_value: "Bordo", matched_id: null, matched_label: null, create_new: true },
          ],
        },
        {
          source_name: "Desen",
          matched_id: null,
          matched_label: null,
          create_new: true,
          rejected: true,
          values: [{ source_value: "Çizgili", matched_id: null, matched_label: null, create_new: true }],
        },
      ],
    });
  });
});

describe("catalogSaveSummary", () => {
  const summary = {
    category_products_updated: 1200,
    brand_products_updated: 34,
    total_products_updated: 1234,
    categories_saved: 12,
    brands_saved: 1500,
    options_saved: 2,
  };

  it.each([
    [null, "Katalog eşleştirmeleri kaydedildi. Ürün bağlantı özeti alınamadı; kaynak kartından hazırlık durumunu kontrol edin."],
    [
      { ...summary, total_products_updated: 0 },
      "12 kategori, 1.500 marka, 2 seçenek onayı kaydedildi; ancak mevcut ürün kayıtlarına yeni kategori/marka bağlantısı yazılmadı. Bu genellikle ürünler henüz içe aktarılmadığında veya XML metinleri mevcut ürün kayıtlarıyla birebir uyuşmadığında olur.",
    ],
    [
      summary,
      "12 kategori, 1.500 marka, 2 seçenek onayı kaydedildi; ürün havuzunda 1.200 kategori bağlantısı ve 34 marka bağlantısı güncellendi.",
    ],
  ])("%#", (applied, text) => {
    expect(catalogSaveSummary(applied)).toBe(text);
  });
});
