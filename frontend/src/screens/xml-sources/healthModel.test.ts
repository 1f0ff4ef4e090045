import { describe, expect, it } from "vitest";
import type { XmlSourceHealthCatalogIssue, XmlSourceHealthReport } from "../../lib/records/feedSources";
import {
  catalogIssueAction,
  fixPlan,
  productIssueButton,
  readinessBox,
  reportSummary,
  severityTone,
} from "./healthModel";

const report = (fields: Partial<XmlSourceHealthReport> = {}): XmlSourceHealthReport => ({
  xml_source_id: 1,
  product_count: 10,
  variant_count: 20,
  category_ready_count: 10,
  category_missing_count: 0,
  brand_ready_count: 10,
  brand_missing_count: 0,
  catalog_ready_count: 10,
  catalog_pending_count: 0,
  image_missing_count: 0,
  price_missing_count: 0,
  stock_missing_count: 0,
  barcode_missing_count: 0,
  unmatched_categories: [],
  unmatched_brands: [],
  sample_product_issues: [],
  ...fields,
});

const issue = (
  source_value: string,
  missing_link: XmlSourceHealthCatalogIssue["missing_link"] = "local",
): XmlSourceHealthCatalogIssue => ({
  source_value,
  product_count: 1,
  best_candidate: null,
  score: 0,
  severity: "Eşleşmedi",
  explanation: "",
  action_label: "",
  missing_link,
});

describe("the report summary: the first rule that holds", () => {
  it.each([
    [
      "no products",
      { product_count: 0, category_missing_count: 0 },
      "Henüz ürün aktarımı yapılmamış",
      "İçe aktarımı başlat",
      { kind: "import" },
      "warn",
    ],
    [
      "missing category links before brands",
      { category_missing_count: 1500, brand_missing_count: 2, catalog_pending_count: 1500 },
      "Hazırlığı kategori bağlantıları durduruyor",
      "Kategori eksik ürünleri aç",
      { kind: "products", issue: "category_missing" },
      "bad",
    ],
    [
      "missing brand links",
      { brand_missing_count: 2, catalog_pending_count: 2 },
      "Hazırlığı marka bağlantıları durduruyor",
      "Marka eksik ürünleri aç",
      { kind: "products", issue: "brand_missing" },
      "bad",
    ],
    [
      "pending products alone",
      { catalog_pending_count: 3 },
      "Katalog bağlantısı ürün seviyesinde eksik",
      "Bekleyen ürünleri aç",
      { kind: "products", issue: "catalog_pending" },
      "warn",
    ],
    [
      "price and stock gaps",
      { price_missing_count: 4, stock_missing_count: 1, barcode_missing_count: 9 },
      "Katalog hazır, ürün verisi eksikleri var",
      "Ürün havuzunda düzelt",
      { kind: "products", issue: "price_missing" },
      "warn",
    ],
    [
      "3 missing barcodes only",
      { barcode_missing_count: 3 },
      "XML kaynağı sağlıklı görünüyor",
      "Fiyat/Stok değişimleri",
      { kind: "price-stock" },
      "good",
    ],
  ])("%s", (_, fields, title, button, action, tone) => {
    expect(reportSummary(report(fields))).toMatchObject({ title, button, action, tone });
  });

  it("names the counts in Turkish form", () => {
    expect(reportSummary(report({ category_missing_count: 1500 })).description).toMatch(
      /^1\.500 ürünün local kategori ID bağlantısı yok\./,
    );
    expect(reportSummary(report({ image_missing_count: 2, stock_missing_count: 1 })).description).toContain(
      "ancak 2 görsel, 1 stok eksik.",
    );
  });
});

describe("the fix plan", () => {
  const titles = (fields: Partial<XmlSourceHealthReport>) => fixPlan(report(fields)).map((step) => step.title);

  it("of a source without products is the single healthy step", () => {
    const empty = report({ product_count: 0, variant_count: 0, category_ready_count: 0, brand_ready_count: 0, catalog_ready_count: 0 });
    expect(fixPlan(empty).map((step) => step.title)).toEqual(["Kaynak sağlıklı"]);
    expect(readinessBox(empty)).toMatchObject({ needsFixing: false, title: "Aktarım yapısı hazır görünüyor" });
  });

  it("lists every step whose condition holds, in order", () => {
    expect(
      titles({
        category_missing_count: 2,
        unmatched_brands: [issue("Nike")],
        image_missing_count: 1,
        catalog_pending_count: 2,
      }),
    ).toEqual([
      "Kategori eşleşmelerini tamamla",
      "Marka eşleşmelerini tamamla",
      "Ürün havuzundaki eksik verileri düzelt",
      "Düzeltmelerden sonra tekrar kontrol et",
    ]);
  });

  it("warns about unmatched categories without missing links, counting 0 products", () => {
    const [step] = fixPlan(report({ unmatched_categories: [issue("A"), issue("B")] }));
    expect(step).toMatchObject({
      title: "Kategori eşleşmelerini tamamla",
      tone: "warn",
      detail: "0 ürün kategori kontrolü bekliyor.",
      action: { kind: "catalog" },
    });
    expect(fixPlan(report({ category_missing_count: 1 }))[0].tone).toBe("bad");
  });

  it("after an import that took every proposal, asks only for the Trendyol mappings, never the approved step", () => {
    const approved = report({
      unmatched_categories: [issue("Giyim > Kadın > Gömlek", "marketplace"), issue("Kozmetik > Çocuk > Bot", "marketplace")],
      unmatched_brands: [issue("Marka Işık", "marketplace")],
    });
    expect(fixPlan(approved)).toEqual([
      {
        title: "Trendyol kategori eşleştirmelerini tamamla",
        description:
          "Ürünler Kalvento kategorilerine bağlı; pazaryerine gönderim için her kategorinin Trendyol karşılığı seçilmeli.",
        detail: "2 kategori değeri Trendyol eşleştirmesi bekliyor.",
        button: "Katalog Eşleştirme'yi aç",
        action: { kind: "marketplace-mapping", mapping: "category", sourceValue: "Giyim > Kadın > Gömlek" },
        tone: "warn",
      },
      {
        title: "Trendyol marka eşleştirmelerini tamamla",
        description:
          "Ürünler Kalvento markalarına bağlı; pazaryerine gönderim için her markanın Trendyol karşılığı seçilmeli.",
        detail: "1 marka değeri Trendyol eşleştirmesi bekliyor.",
        button: "Katalog Eşleştirme'yi aç",
        action: { kind: "marketplace-mapping", mapping: "brand", sourceValue: "Marka Işık" },
        tone: "warn",
      },
    ]);
    expect(fixPlan(report()).map((step) => step.title)).toEqual(["Kaynak sağlıklı"]);
  });

  it("keeps the catalog step for a text the step can still decide, beside the mapping step", () => {
    expect(
      titles({ unmatched_categories: [issue("A", "marketplace"), issue("B")], brand_missing_count: 1 }),
    ).toEqual([
      "Kategori eşleşmelerini tamamla",
      "Trendyol kategori eşleştirmelerini tamamla",
      "Marka eşleşmelerini tamamla",
    ]);
  });

  it("names only the barcodes when they are the only gap, with their filter", () => {
    expect(fixPlan(report({ barcode_missing_count: 3 }))).toEqual([
      expect.objectContaining({
        title: "Ürün havuzundaki eksik verileri düzelt",
        detail: "3 barkod",
        action: { kind: "products", issue: "barcode_missing" },
      }),
    ]);
    expect(fixPlan(report({ image_missing_count: 1200, price_missing_count: 2, stock_missing_count: 1, barcode_missing_count: 5 }))[0].detail).toBe(
      "1.200 görsel, 2 fiyat, 1 stok, 5 barkod",
    );
    expect(fixPlan(report({ stock_missing_count: 1, barcode_missing_count: 5 }))[0].action).toEqual({
      kind: "products",
      issue: "stock_problem",
    });
  });

  it("asks for a re-import while products are pending", () => {
    const steps = fixPlan(report({ catalog_pending_count: 4 }));
    expect(steps).toEqual([
      expect.objectContaining({
        detail: "4 ürün henüz katalog açısından hazır değil.",
        button: "Tekrar içe aktar",
        action: { kind: "import" },
      }),
    ]);
    expect(readinessBox(report({ catalog_pending_count: 4 }))).toMatchObject({
      needsFixing: true,
      catalogButton: "Katalog eşleştirmeyi aç",
    });
  });
});

describe("issue rows", () => {
  it.each([
    ["category", "Katalog eşleştirmeyi aç", { kind: "catalog" }],
    ["brand", "Katalog eşleştirmeyi aç", { kind: "catalog" }],
    ["image", "Ürün havuzunda düzelt", { kind: "products", issue: "image_missing" }],
    ["price", "Ürün havuzunda düzelt", { kind: "products", issue: "price_missing" }],
    ["barcode", "Ürün havuzunda düzelt", { kind: "products", issue: "barcode_missing" }],
    ["stock", "Ürün havuzunda düzelt", { kind: "products", issue: "catalog_pending" }],
  ])("a %s issue: %s", (type, label, action) => {
    expect(productIssueButton(type)).toEqual({ label, action });
  });

  it("a catalog issue opens the catalog step, or the marketplace mapping of its linked text", () => {
    expect(catalogIssueAction("category", issue("Elbise"))).toEqual({ kind: "catalog" });
    expect(catalogIssueAction("brand", issue("Koton", "marketplace"))).toEqual({
      kind: "marketplace-mapping",
      mapping: "brand",
      sourceValue: "Koton",
    });
  });

  it.each([
    ["Kesin eşleşme", "good"],
    ["Emin değilim", "warn"],
    ["Eşleşmedi", "bad"],
  ])("severity %s has the tone %s", (severity, tone) => {
    expect(severityTone(severity)).toBe(tone);
  });
});
