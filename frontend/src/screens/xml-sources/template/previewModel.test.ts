import { describe, expect, it } from "vitest";
import type { SimulatedProduct, XmlAnalysis, XmlImportSimulation } from "../../../lib/records/feedTemplate";
import type { DraftMappingRow } from "./fieldAutoMapping";
import {
  matchedSampleData,
  previewProducts,
  productDetails,
  readPreviewNumber,
  variantLine,
  variantOptions,
  variantPrice,
} from "./previewModel";

describe("readPreviewNumber", () => {
  it.each([
    ["1.249,90", 1249.9],
    ["1.234.567", 1234567],
    ["12.5", 12.5],
    ["1.2345", 1.2345],
    ["1,234.50", null],
    ["₺ 99,90 TL", 99.9],
    ["-3", -3],
    ["TL", 0],
    ["  ", null],
    ["", null],
    ["-", null],
    ["1,2,3", null],
  ])("%j reads %j", (text, value) => {
    expect(readPreviewNumber(text)).toBe(value);
  });
});

const row = (target: string, path: string, default_value = ""): DraftMappingRow => ({
  source_field_path: path,
  target_field: target,
  default_value,
  is_required: false,
  confirmed: false,
  confidence_score: 90,
  confidence_status: "matched",
});

const analysis = (samples: Array<[string, string[]]>): XmlAnalysis => ({
  sample_bytes: 100,
  suggested_product_node_path: "/U/Urun",
  suggested_variant_mode: "nested",
  suggested_variant_node_path: "/U/Urun/V",
  variant_confidence: 85,
  confidence: 100,
  node_candidates: [],
  field_candidates: [],
  sample_fields: samples.map(([path, values]) => ({
    path,
    name: path.split("/").pop()!,
    value: values[0] ?? "",
    values,
    repeat_count: values.length,
  })),
});

const simulated = (name: string): SimulatedProduct => ({
  name,
  brand: "Sim Marka",
  category_path: null,
  external_product_code: null,
  group_code: "G-1",
  description: null,
  images: ["https://img/sim.jpg"],
  variants: [
    {
      external_variant_code: null,
      sku: "SKU-1",
      barcode: null,
      option_1_name: "Renk",
      option_1_value: "Mavi",
      option_2_name: null,
      option_2_value: null,
      option_3_name: null,
      option_3_value: "Pamuk",
      stock_quantity: 4,
      sale_price: 10,
      purchase_price: null,
      currency: "TRY",
      tax_rate: null,
      desi: null,
      image_url: null,
    },
  ],
  warnings: ["Ürün görseli bulunamadı."],
});

const simulation = (products: SimulatedProduct[]): XmlImportSimulation => ({
  product_node_path: "/U/Urun",
  variant_node_path: null,
  products,
  warnings: [],
});

describe("previewProducts", () => {
  const feed = analysis([
    ["/U/Urun/Ad", ["  Yeni Ad  "]],
    ["/U/Urun/Fiyat", ["1.249,90"]],
    ["/U/Urun/Resim", ["a.jpg", " b.jpg", "a.jpg", "c.jpg"]],
    ["/U/Urun/Resim2", ["d.jpg"]],
    ["/U/Urun/Stok", ["yok"]],
    ["/U/Urun/Mensei", ["TR"]],
  ]);
  const rows = [
    row("name", "/U/Urun/Ad"),
    row("sale_price", "/U/Urun/Fiyat"),
    row("image_url", "/U/Urun/Resim"),
    row("image_url_2", "/U/Urun/Resim2"),
    row("stock_quantity", "/U/Urun/Stok"),
    row("origin_country", "/U/Urun/Mensei"),
    row("currency", "", "USD"),
    row("brand", "/U/Urun/Yok"),
  ];

  it("overlays the first simulated product with the rows' values on the sample", () => {
    const [first, second] = previewProducts(simulation([simulated("Sim 1"), simulated("Sim 2")]), feed, rows);
    expect(first).toMatchObject({
      name: "Yeni Ad",
      brand: "Sim Marka",
      group_code: "G-1",
      origin_country: "TR",
      images: ["a.jpg", "b.jpg", "c.jpg", "d.jpg"],
    });
    // "yok" keeps no digit: it reads as 0.
    expect(first.variants[0]).toMatchObject({ sale_price: 1249.9, currency: "USD", stock_quantity: 0, sku: "SKU-1" });
    expect(second.name).toBe("Sim 2");
  });

  it("shows the overlaid product alone without a simulation, and keeps simulated images without image rows", () => {
    const alone = previewProducts(null, feed, rows);
    expect(alone).toHaveLength(1);
    expect(alone[0]).toMatchObject({ name: "Yeni Ad", brand: null, variants: [{ sale_price: 1249.9 }] });
    const [kept] = previewProducts(simulation([simulated("Sim")]), feed, [row("name", "/U/Urun/Ad")]);
    expect(kept.images).toEqual(["https://img/sim.jpg"]);
  });

  it("lists the rows' values on the sample, three at most", () => {
    expect(matchedSampleData(rows, feed.sample_fields)).toEqual([
      { label: "Ürün adı", value: "Yeni Ad" },
      { label: "Satış fiyatı", value: "1.249,90" },
      { label: "Görsel URL", value: "a.jpg, b.jpg, a.jpg +1" },
      { label: "Görsel URL 2", value: "d.jpg" },
      { label: "Stok", value: "yok" },
      { label: "Menşei ülke", value: "TR" },
      { label: "Para birimi", value: "USD" },
    ]);
  });
});

describe("product card texts", () => {
  it("writes options, prices and details", () => {
    const [product] = previewProducts(simulation([simulated("Sim")]), null, []);
    expect(variantOptions(product.variants[0])).toBe("Renk: Mavi / Seçenek: Pamuk");
    expect(variantPrice(product.variants[0])).toBe("10,00 TRY");
    expect(variantPrice({ ...product.variants[0], sale_price: null })).toBe("-");
    expect(productDetails(product)).toEqual([
      { label: "Grup kodu", value: "G-1" },
      { label: "Para birimi", value: "TRY" },
      { label: "Satış fiyatı", value: "10,00 TRY" },
    ]);
  });

  it("names the variant layout with its path, else its confidence", () => {
    const feed = analysis([]);
    expect(variantLine(null, feed)).toBe("Varyant bağlamı · /U/Urun/V");
    expect(variantLine({ ...simulation([]), variant_node_path: "/U/Urun/Vs/V" }, feed)).toBe(
      "Varyant bağlamı · /U/Urun/Vs/V",
    );
    expect(variantLine(null, { ...feed, suggested_variant_mode: "auto", suggested_variant_node_path: null })).toBe(
      "Varyant adayı · %85",
    );
  });
});
