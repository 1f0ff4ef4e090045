import { describe, expect, it } from "vitest";
import type { FieldMappingDto, XmlFieldCandidate, XmlSampleField } from "../../../lib/records/feedTemplate";
import {
  confidenceBadge,
  confidenceStatus,
  fieldMatchScore,
  imageFieldScore,
  imageNumber,
  proposeFieldMappings,
  rowsFromSavedMappings,
} from "./fieldAutoMapping";

const field = (path: string, repeat_count = 1): XmlFieldCandidate => ({
  path,
  name: path.split("/").slice(3).join("/"),
  repeat_count,
  repeats_across_products: false,
});

/** A feed's analysis as the proposal reads it: its fields, their sample values and its variant element. */
const feed = (
  field_candidates: XmlFieldCandidate[],
  sample_fields: XmlSampleField[] = [],
  suggested_variant_node_path: string | null = null,
) => ({ field_candidates, sample_fields, suggested_variant_node_path });

const rowOf = (rows: ReturnType<typeof proposeFieldMappings>, target: string) =>
  rows.find((row) => row.target_field === target)!;

describe("fieldMatchScore", () => {
  it.each([
    // urunadi and urun_adi fold alike: 90 each.
    ["/Urunler/Urun/Urun_Adi", "name", 180],
    ["/Urunler/Urun/fiyat", "sale_price", 90],
    // name1 is an option name, never a variant code.
    ["/Products/Product/name1", "external_variant_code", -120],
    ["/Products/Product/name1", "option_1_name", 90 + 20],
    // An option bound to a technical field is pushed far below zero.
    ["/Urunler/Urun/Varyant/Barkod", "option_1_value", 55 - 160 - 140 + 20],
    ["/Urunler/Urun/Attributes/Attribute", "option_1_name", -70 + 20],
    ["/Urunler/Urun/GrupKodu", "group_code", 90 + 90 + 35],
    ["/Urunler/Urun/VaryantKodu", "external_variant_code", 90 + 90 + 35],
  ])("%s for %s scores %d", (path, target, score) => {
    expect(fieldMatchScore(field(path), target)).toBe(score);
  });

  it("scores image targets by their image score", () => {
    expect(fieldMatchScore(field("/Urunler/Urun/Resim2"), "image_url_2")).toBe(150);
    expect(fieldMatchScore(field("/Urunler/Urun/Resim"), "image_url")).toBe(115);
  });
});

describe("imageFieldScore", () => {
  it.each([
    ["/Urunler/Urun/Resim", 1, 70 + 45],
    ["/Urunler/Urun/Resim", 2, 70],
    ["/Urunler/Urun/Resim2", 2, 70 + 80],
    ["/Urunler/Urun/Resim2", 1, 70 - 25],
    ["/Urunler/Urun/Resim5", 1, 0],
    ["/Urunler/Urun/ImageUrl1", 1, 70 + 80 + 20],
    ["/Urunler/Urun/Resim0", 1, 70 + 45],
    // Under a variant element an image loses 25 for the first image, 10 for the others.
    ["/Urunler/Urun/Varyantlar/Varyant/Resim", 1, 70 + 45 - 25],
    ["/Urunler/Urun/Varyantlar/Varyant/Resim", 2, 70 - 10],
    ["/Urunler/Urun/Fiyat", 1, 0],
  ])("%s as image %d scores %d", (path, wanted, score) => {
    expect(imageFieldScore(field(path), wanted)).toBe(score);
  });

  it.each([
    ["Resim12", 12],
    ["PictureUrl3", 3],
    ["image_2_url", 2],
    ["Foto", null],
    ["Alan7", 7],
  ])("reads the image number of %s as %s", (text, number) => {
    expect(imageNumber(text)).toBe(number);
  });
});

describe("confidence", () => {
  it.each([
    [180, true, "matched", "Kesin eşleşme"],
    [80, true, "matched", "Kesin eşleşme"],
    [79, true, "review", "Emin değilim"],
    [0, true, "missing", "Eşleşmedi"],
    [-120, true, "missing", "Eşleşmedi"],
    [95, false, "missing", "Eşleşmedi"],
  ] as const)("score %d (candidate: %s) is %s", (score, hasCandidate, status, badge) => {
    expect(confidenceStatus(score, hasCandidate)).toBe(status);
    expect(confidenceBadge(status)).toBe(badge);
  });
});

describe("proposeFieldMappings", () => {
  const FEED = [
    "/Urunler/Urun/Urun_Adi",
    "/Urunler/Urun/fiyat",
    "/Urunler/Urun/AlisFiyati",
    "/Urunler/Urun/Stok",
    "/Urunler/Urun/Marka",
    "/Urunler/Urun/Resim",
    "/Urunler/Urun/Resim2",
  ].map((path) => field(path));

  it("gives every target a row in list order, the required ones marked", () => {
    const rows = proposeFieldMappings(feed(FEED));
    expect(rows).toHaveLength(30);
    expect(rows.slice(0, 4).map((row) => [row.target_field, row.is_required])).toEqual([
      ["name", true],
      ["sale_price", true],
      ["stock_quantity", true],
      ["barcode", false],
    ]);
    expect(rows.every((row) => !row.confirmed && row.default_value === "")).toBe(true);
  });

  it("takes each field once, best target first", () => {
    const rows = proposeFieldMappings(feed(FEED));
    expect(rowOf(rows, "name")).toMatchObject({
      source_field_path: "/Urunler/Urun/Urun_Adi",
      confidence_score: 180,
      confidence_status: "matched",
    });
    expect(rowOf(rows, "sale_price")).toMatchObject({ source_field_path: "/Urunler/Urun/fiyat", confidence_score: 90 });
    expect(rows.filter((row) => row.source_field_path === "/Urunler/Urun/fiyat")).toHaveLength(1);
    expect(rowOf(rows, "purchase_price").source_field_path).toBe("/Urunler/Urun/AlisFiyati");
    expect(rowOf(rows, "barcode")).toMatchObject({ source_field_path: "", confidence_status: "missing" });
  });

  it("hands the images out again by their numbers after the first pick", () => {
    const rows = proposeFieldMappings(feed(FEED));
    expect(rowOf(rows, "image_url")).toMatchObject({
      source_field_path: "/Urunler/Urun/Resim2",
      confidence_score: 45,
      confidence_status: "review",
    });
    expect(rowOf(rows, "image_url_2")).toMatchObject({
      source_field_path: "/Urunler/Urun/Resim",
      confidence_score: 70,
      confidence_status: "review",
    });
    expect(rowOf(rows, "image_url_3")).toMatchObject({ source_field_path: "", confidence_status: "missing" });
  });

  it("never proposes name1 as the variant code", () => {
    const rows = proposeFieldMappings(feed([field("/Products/Product/Urun_Adi"), field("/Products/Product/name1")]));
    expect(rowOf(rows, "external_variant_code").source_field_path).toBe("");
    expect(rowOf(rows, "option_1_name").source_field_path).toBe("/Products/Product/name1");
  });

  it("breaks ties by the shorter path", () => {
    const rows = proposeFieldMappings(feed([field("/Urunler/Urun/Ek/Bilgi/Marka_Adi"), field("/Urunler/Urun/Marka/Ad")]));
    expect(rowOf(rows, "brand")).toMatchObject({ source_field_path: "/Urunler/Urun/Marka/Ad", confidence_score: 55 });
  });
});

interface FeedFacts {
  variant?: string;
  recurring?: string[];
  defaults?: Record<string, string>;
}

describe("proposeFieldMappings order", () => {
  // Each field goes where it scores best: pairs are settled from the highest score down, so a
  // colour under an option element is not first taken by a target that scores it lower. A shape
  // gives its product element, each field's name under it with the field's values on the sample
  // product (none where the analysis shows none), and the field each target is proposed; and, where
  // the analysis tells them, the element its variants are nested in, the fields whose values recur
  // in other products of the feed, and the default each target is proposed with.
  const SHAPES: Array<[string, string, Record<string, string[]>, Record<string, string>, FeedFacts?]> = [
    [
      "options nested under the product",
      "/Urunler/Urun",
      {
        UrunKodu: [],
        UrunAdi: [],
        Marka: [],
        Kategori: [],
        "UrunSecenek/Secenek/StokKodu": [],
        "UrunSecenek/Secenek/Barkod": [],
        "UrunSecenek/Secenek/StokAdedi": [],
        "UrunSecenek/Secenek/SatisFiyati": [],
        "UrunSecenek/Secenek/Renk": [],
        "UrunSecenek/Secenek/Beden": [],
      },
      {
        external_product_code: "UrunKodu",
        name: "UrunAdi",
        brand: "Marka",
        category_path: "Kategori",
        sku: "UrunSecenek/Secenek/StokKodu",
        barcode: "UrunSecenek/Secenek/Barkod",
        stock_quantity: "UrunSecenek/Secenek/StokAdedi",
        sale_price: "UrunSecenek/Secenek/SatisFiyati",
        option_1_value: "UrunSecenek/Secenek/Renk",
        option_2_value: "UrunSecenek/Secenek/Beden",
        option_1_name: "",
        option_2_name: "",
        external_variant_code: "",
      },
    ],
    [
      "variants nested under a variants element",
      "/Urunler/Urun",
      {
        UrunAdi: [],
        "Varyantlar/Varyant/StokKodu": [],
        "Varyantlar/Varyant/Barkod": [],
        "Varyantlar/Varyant/Renk": [],
        "Varyantlar/Varyant/Beden": [],
        "Varyantlar/Varyant/Fiyat": [],
        "Varyantlar/Varyant/Stok": [],
      },
      {
        sku: "Varyantlar/Varyant/StokKodu",
        barcode: "Varyantlar/Varyant/Barkod",
        sale_price: "Varyantlar/Varyant/Fiyat",
        stock_quantity: "Varyantlar/Varyant/Stok",
        option_1_value: "Varyantlar/Varyant/Renk",
        option_2_value: "Varyantlar/Varyant/Beden",
        option_1_name: "",
        external_variant_code: "",
      },
    ],
    [
      "one row per variant",
      "/products/product",
      {
        group_code: [],
        sku: [],
        barcode: [],
        name: [],
        price: [],
        stock: [],
        color: [],
        size: [],
      },
      {
        group_code: "group_code",
        sku: "sku",
        barcode: "barcode",
        name: "name",
        sale_price: "price",
        stock_quantity: "stock",
        option_1_value: "color",
        option_2_value: "size",
        option_1_name: "",
        purchase_price: "",
      },
    ],
    [
      "a variation id beside each variant's codes under option elements",
      "/Urunler/Urun",
      {
        UrunKartiID: ["1001"],
        UrunAdi: ["Keten Gömlek"],
        Marka: ["Lino"],
        Kategori: ["Giyim/Erkek/Gömlek"],
        "Secenekler/Secenek/VaryasyonID": ["500100", "500101"],
        "Secenekler/Secenek/StokKodu": ["LKG-1001-KRM-S", "LKG-1001-KRM-M"],
        "Secenekler/Secenek/Barkod": ["8690001001011", "8690001001012"],
        "Secenekler/Secenek/StokAdedi": ["5", "0"],
        "Secenekler/Secenek/SatisFiyati": ["899,90", "899,90"],
        "Secenekler/Secenek/KdvOrani": ["20", "20"],
        "Secenekler/Secenek/ParaBirimi": ["TL", "TL"],
        "Secenekler/Secenek/Renk": ["Kırmızı", "Kırmızı"],
        "Secenekler/Secenek/Beden": ["S", "M"],
      },
      {
        group_code: "UrunKartiID",
        name: "UrunAdi",
        category_path: "Kategori",
        external_variant_code: "Secenekler/Secenek/VaryasyonID",
        sku: "Secenekler/Secenek/StokKodu",
        barcode: "Secenekler/Secenek/Barkod",
        stock_quantity: "Secenekler/Secenek/StokAdedi",
        sale_price: "Secenekler/Secenek/SatisFiyati",
        tax_rate: "Secenekler/Secenek/KdvOrani",
        currency: "Secenekler/Secenek/ParaBirimi",
        option_1_value: "Secenekler/Secenek/Renk",
        option_2_value: "Secenekler/Secenek/Beden",
        option_1_name: "",
        option_2_name: "",
        option_3_name: "",
        option_3_value: "",
      },
    ],
    [
      "an RSS shopping feed, one item per variant",
      "/rss/channel/item",
      {
        "g:id": ["GML-1001-KRM-S"],
        "g:item_group_id": ["GML-1001"],
        "g:title": ["Oxford Gömlek Kırmızı S"],
        "g:description": ["Pamuklu oxford gömlek"],
        "g:link": ["http://127.0.0.1/urun/gml-1001"],
        "g:image_link": ["http://127.0.0.1/img/gml-1001.jpg"],
        "g:brand": ["Lino"],
        "g:price": ["1185.71 TRY"],
        "g:gtin": ["8690002001011"],
        "g:color": ["Kırmızı"],
        "g:size": ["S"],
        "g:product_type": ["Giyim > Erkek > Gömlek"],
        stock: ["7"],
      },
      {
        sku: "g:id",
        group_code: "g:item_group_id",
        name: "g:title",
        brand: "g:brand",
        sale_price: "g:price",
        barcode: "g:gtin",
        gtin: "",
        category_path: "g:product_type",
        stock_quantity: "stock",
        image_url: "g:image_link",
        option_1_value: "g:color",
        option_2_value: "g:size",
        option_1_name: "",
        external_variant_code: "",
      },
    ],
    [
      "a barcode beside a GTIN",
      "/Urunler/Urun",
      { Barkod: ["8690003001011"], GTIN: ["08690003001011"] },
      { barcode: "Barkod", gtin: "GTIN" },
    ],
    [
      "sizes that look like codes under the variants",
      "/Urunler/Urun",
      { "Varyantlar/Varyant/Beden": ["134-140", "146-152"], "Varyantlar/Varyant/Renk": ["Lacivert", "Lacivert"] },
      { option_1_value: "Varyantlar/Varyant/Renk", option_2_value: "Varyantlar/Varyant/Beden" },
    ],
    [
      "children's sizes in a name and value pair under the variants",
      "/Urunler/Urun",
      {
        UrunKodu: ["CK-1001"],
        UrunAdi: ["Çocuk Eşofman Takımı"],
        "Varyantlar/Varyant/Barkod": ["8690004001011", "8690004001012"],
        "Varyantlar/Varyant/StokKodu": ["CK-1001-128", "CK-1001-140"],
        "Varyantlar/Varyant/Stok": ["4", "9"],
        "Varyantlar/Varyant/Fiyat": ["349,90", "349,90"],
        "Varyantlar/Varyant/Ozellik/Ad": ["Beden", "Beden"],
        "Varyantlar/Varyant/Ozellik/Deger": ["128-134", "140-146"],
      },
      {
        option_1_name: "Varyantlar/Varyant/Ozellik/Ad",
        option_1_value: "Varyantlar/Varyant/Ozellik/Deger",
        external_variant_code: "",
        sku: "Varyantlar/Varyant/StokKodu",
        barcode: "Varyantlar/Varyant/Barkod",
      },
      {
        variant: "Varyantlar/Varyant",
        recurring: ["Varyantlar/Varyant/Ozellik/Ad", "Varyantlar/Varyant/Ozellik/Deger", "Varyantlar/Varyant/Fiyat"],
      },
    ],
    [
      "a web-shop export with variations",
      "/products/product",
      {
        id: ["101"],
        sku: ["WS-101"],
        name: ["Oxford Gömlek"],
        price: ["899.90"],
        "categories/category": ["Giyim > Erkek > Gömlek"],
        "images/image/id": ["11", "12"],
        "images/image/src": ["http://127.0.0.1/img/ws-101-0.jpg", "http://127.0.0.1/img/ws-101-1.jpg"],
        "attributes/attribute/name": ["Renk", "Beden"],
        "attributes/attribute/options": ["Kırmızı|Lacivert", "S|M|L"],
        "variations/variation/id": ["1011", "1012"],
        "variations/variation/sku": ["WS-101-KRM-S", "WS-101-KRM-M"],
        "variations/variation/gtin": ["8690005001011", "8690005001012"],
        "variations/variation/price": ["899.90", "899.90"],
        "variations/variation/stock_quantity": ["3", "0"],
        "variations/variation/attributes/attribute/name": ["Renk", "Beden", "Renk", "Beden"],
        "variations/variation/attributes/attribute/option": ["Kırmızı", "S", "Kırmızı", "M"],
      },
      {
        name: "name",
        category_path: "categories/category",
        image_url: "images/image/src",
        image_url_2: "",
        sku: "variations/variation/sku",
        barcode: "variations/variation/gtin",
        gtin: "",
        sale_price: "variations/variation/price",
        purchase_price: "",
        stock_quantity: "variations/variation/stock_quantity",
        external_variant_code: "variations/variation/id",
        option_1_name: "variations/variation/attributes/attribute/name",
        option_1_value: "variations/variation/attributes/attribute/option",
        option_2_name: "",
        option_2_value: "",
        option_3_name: "",
        option_3_value: "",
      },
      {
        variant: "variations/variation",
        recurring: [
          "price",
          "attributes/attribute/name",
          "attributes/attribute/options",
          "variations/variation/price",
          "variations/variation/stock_quantity",
          "variations/variation/attributes/attribute/name",
          "variations/variation/attributes/attribute/option",
        ],
      },
    ],
    [
      "one row per variant with its own stock code, and shoe sizes beside clothing sizes",
      "/Urunler/Urun",
      {
        UrunKodu: ["AY-2001-SYH-S"],
        GrupKodu: ["AY-2001"],
        Barkod: ["8690006001011"],
        UrunAdi: ["Basic Tişört"],
        Marka: ["Lino"],
        Kategori: ["Giyim > Kadın > Tişört"],
        Renk: ["Siyah"],
        Beden: ["S"],
        Numara: [],
        Fiyat: ["249,90"],
        Stok: ["12"],
      },
      {
        sku: "UrunKodu",
        group_code: "GrupKodu",
        external_product_code: "",
        barcode: "Barkod",
        option_1_value: "Renk",
        option_2_value: "Beden",
        option_3_name: "",
        option_3_value: "Numara",
      },
      {
        recurring: ["GrupKodu", "UrunAdi", "Marka", "Kategori", "Renk", "Beden", "Numara", "Fiyat", "Stok"],
        defaults: { option_1_name: "", option_2_name: "", option_3_name: "Numara" },
      },
    ],
    [
      "shoe sizes as the only size",
      "/Urunler/Urun",
      { GrupKodu: ["AY-3001"], StokKodu: ["AY-3001-SYH-38"], Renk: ["Siyah"], Numara: ["38"] },
      { option_1_value: "Renk", option_2_value: "Numara", option_2_name: "" },
      { recurring: ["GrupKodu", "Renk", "Numara"], defaults: { option_1_name: "", option_2_name: "Numara" } },
    ],
    [
      "a dealer feed with the price without VAT beside the price with VAT",
      "/Urunler/Urun",
      {
        UrunKodu: ["BY-4001"],
        UrunAdi: ["Termos 500 ml"],
        Fiyat: ["749,92"],
        KdvDahilFiyat: ["899,90"],
        KdvOrani: ["20"],
        Stok: ["40"],
      },
      { sale_price: "KdvDahilFiyat", tax_rate: "KdvOrani", stock_quantity: "Stok" },
    ],
  ];

  it.each(SHAPES)("%s: every field on its own target", (_shape, node, fields, expected, facts = {}) => {
    const names = Object.keys(fields);
    const samples = names.map((name) => ({
      path: `${node}/${name}`,
      name: name.split("/").pop()!,
      value: fields[name][0] ?? "",
      values: fields[name],
      repeat_count: fields[name].length,
    }));
    const rows = proposeFieldMappings(
      feed(
        names.map((name) => ({
          path: `${node}/${name}`,
          name,
          repeat_count: 1,
          repeats_across_products: facts.recurring?.includes(name) ?? false,
        })),
        samples.filter((sample) => sample.values.length > 0),
        facts.variant ? `${node}/${facts.variant}` : null,
      ),
    );
    const relative = (target: string) => rowOf(rows, target).source_field_path.slice(node.length + 1);
    const proposed = Object.fromEntries(Object.keys(expected).map((target) => [target, relative(target)]));
    expect(proposed).toEqual(expected);
    const defaults = Object.fromEntries(Object.keys(facts.defaults ?? {}).map((target) => [target, rowOf(rows, target).default_value]));
    expect(defaults).toEqual(facts.defaults ?? {});
  });

  it("marks a field proposed from its values alone as one to check", () => {
    const rows = proposeFieldMappings(
      feed(
        [field("/Urunler/Urun/Kod")],
        [{ path: "/Urunler/Urun/Kod", name: "Kod", value: "GML-1001-S", values: ["GML-1001-S"], repeat_count: 1 }],
      ),
    );
    expect(rowOf(rows, "sku")).toMatchObject({ source_field_path: "/Urunler/Urun/Kod", confidence_status: "review" });
  });

  it("keeps each pair's own score and settles equal scores in target-list order", () => {
    const rows = proposeFieldMappings(feed([field("/Urunler/Urun/Secenekler/Secenek/Kod")]));
    // The field scores 75 for every option target; the first of them in the list takes it.
    expect(rowOf(rows, "option_1_name")).toMatchObject({
      source_field_path: "/Urunler/Urun/Secenekler/Secenek/Kod",
      confidence_score: 75,
      confidence_status: "review",
    });
    expect(rows.filter((row) => row.source_field_path !== "")).toHaveLength(1);
  });
});

describe("the sale price and VAT", () => {
  const sample = (path: string, value: string): XmlSampleField => ({
    path,
    name: path.split("/").pop()!,
    value,
    values: [value],
    repeat_count: 1,
  });
  const proposeFrom = (values: Record<string, string>) => {
    const paths = Object.keys(values).map((name) => `/Urunler/Urun/${name}`);
    return rowOf(
      proposeFieldMappings(feed(paths.map((path) => field(path)), paths.map((path, i) => sample(path, Object.values(values)[i])))),
      "sale_price",
    );
  };

  it("takes the price whose name says it includes VAT as certain", () => {
    expect(proposeFrom({ Fiyat: "749,92", KdvDahilFiyat: "899,90" })).toMatchObject({
      source_field_path: "/Urunler/Urun/KdvDahilFiyat",
      confidence_status: "matched",
    });
    expect(proposeFrom({ price: "749.92", price_incl_vat: "899.90" }).source_field_path).toBe("/Urunler/Urun/price_incl_vat");
  });

  it.each([
    ["its name", { KdvHaricFiyat: "749,92" }, "KdvHaricFiyat"],
    ["its name, in English", { PriceExclVat: "749.92" }, "PriceExclVat"],
    ["a field beside it", { Fiyat: "749,92", KdvDurumu: "Hariç" }, "Fiyat"],
    ["a field beside it naming the price type", { SatisFiyati: "749,92", FiyatTipi: "KDV Hariç" }, "SatisFiyati"],
  ])("never proposes a price without VAT by %s as certain", (_why, values, path) => {
    expect(proposeFrom(values)).toMatchObject({ source_field_path: `/Urunler/Urun/${path}`, confidence_status: "review" });
  });

  it.each([["749,92"], ["₺749,92"], ["749,92 TL"]])("leaves a price alone beside a price without VAT of %s", (net) => {
    expect(proposeFrom({ Fiyat: "899,90", KdvHaricFiyat: net })).toMatchObject({
      source_field_path: "/Urunler/Urun/Fiyat",
      confidence_status: "matched",
    });
  });
});

describe("rowsFromSavedMappings", () => {
  const saved = (target: string, path: string, extra: Partial<FieldMappingDto> = {}): FieldMappingDto => ({
    id: 1,
    xml_source_id: 3,
    source_field_path: path,
    target_field: target,
    transform_type: null,
    default_value: null,
    is_required: 0,
    created_at: "2025-03-07T08:00:00+00:00",
    updated_at: "2025-03-07T08:00:00+00:00",
    ...extra,
  });

  it("keeps the saved rows unconfirmed, scored against the feed, and adds the image rows", () => {
    const rows = rowsFromSavedMappings(
      [
        saved("currency", "", { default_value: "TRY" }),
        saved("name", "/Urunler/Urun/Urun_Adi", { is_required: 1 }),
        saved("sku", "/Urunler/Urun/Kayip"),
      ],
      feed([field("/Urunler/Urun/Urun_Adi"), field("/Urunler/Urun/Resim")]),
    );
    expect(rows.map((row) => [row.target_field, row.source_field_path, row.confidence_status])).toEqual([
      ["currency", "", "missing"],
      ["name", "/Urunler/Urun/Urun_Adi", "matched"],
      ["sku", "/Urunler/Urun/Kayip", "missing"],
      ["image_url", "/Urunler/Urun/Resim", "matched"],
      ["image_url_2", "", "missing"],
      ["image_url_3", "", "missing"],
      ["image_url_4", "", "missing"],
      ["image_url_5", "", "missing"],
    ]);
    expect(rows[0]).toMatchObject({ default_value: "TRY", is_required: false, confirmed: false });
    expect(rows[1]).toMatchObject({ is_required: true, confirmed: false, confidence_score: 180 });
  });

  it("re-derives a saved image mapping from the feed's image fields", () => {
    const withImage = rowsFromSavedMappings(
      [saved("image_url", "/Urunler/Urun/Aciklama")],
      feed([field("/Urunler/Urun/Aciklama"), field("/Urunler/Urun/Gorsel")]),
    );
    expect(withImage[0]).toMatchObject({ source_field_path: "/Urunler/Urun/Gorsel", confidence_score: 115 });
    const without = rowsFromSavedMappings(
      [saved("image_url", "/Urunler/Urun/Aciklama")],
      feed([field("/Urunler/Urun/Aciklama")]),
    );
    expect(without[0]).toMatchObject({ source_field_path: "", confidence_status: "missing" });
  });

  it("keeps a saved image on the image addresses while an image id field stands beside them", () => {
    const images = ["/products/product/images/image/id", "/products/product/images/image/src"];
    const analysis = feed(images.map((path) => field(path)), [
      { path: images[0], name: "id", value: "11", values: ["11", "12"], repeat_count: 2 },
      { path: images[1], name: "src", value: "http://127.0.0.1/img/1.jpg", values: ["http://127.0.0.1/img/1.jpg"], repeat_count: 1 },
    ]);
    const rows = rowsFromSavedMappings([saved("image_url", images[1])], analysis);
    expect(rows.map((row) => [row.target_field, row.source_field_path])).toEqual([
      ["image_url", images[1]],
      ["image_url_2", ""],
      ["image_url_3", ""],
      ["image_url_4", ""],
      ["image_url_5", ""],
    ]);
  });

  it("takes an image field away from a row of another target", () => {
    const rows = rowsFromSavedMappings([saved("description", "/Urunler/Urun/Resim")], feed([field("/Urunler/Urun/Resim")]));
    expect(rows[0]).toMatchObject({ target_field: "description", source_field_path: "", confidence_score: 0 });
    expect(rows[1]).toMatchObject({ target_field: "image_url", source_field_path: "/Urunler/Urun/Resim" });
  });
});
