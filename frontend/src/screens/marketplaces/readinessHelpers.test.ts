import { describe, expect, it } from "vitest";
import {
  attributeGapOf,
  catalogFocusKindOf,
  findSourceBrand,
  findSourceCategory,
  firstIssueOfFailure,
  fixTargetOf,
  isDefaultsIssue,
  readinessFixHint,
  readinessFixLabel,
  readinessIssueField,
} from "./readinessHelpers";

const CATALOG = "Katalog Eşleştirme’ye Git";
const PRODUCTS = "Ürün Havuzunda Aç";
const DEFAULTS = "Varsayılanları Aç";

describe("a readiness message", () => {
  it.each([
    ["Pazaryeri kategori eşleşmesi eksik.", "Kategori", CATALOG],
    ["Kaynak marka eksik.", "Marka", CATALOG],
    ["Zorunlu attribute eşleşmesi eksik: Renk.", "Özellik / Seçenek", CATALOG],
    ["Attribute value eşleşmesi eksik: Beden = XL.", "Özellik / Seçenek", CATALOG],
    ["Ürün görseli eksik.", "Görsel", PRODUCTS],
    ["Varyant 2: SKU eksik.", "SKU", PRODUCTS],
    ["Varyant 1: barkod eksik.", "Barkod", PRODUCTS],
    ["Varyant 1: satış fiyatı geçersiz.", "Fiyat", PRODUCTS],
    ["Varyant 1: KDV oranı eksik.", "KDV", DEFAULTS],
    ["Varyant 3: desi/dimensional weight eksik.", "Desi", DEFAULTS],
    ["Varyant 1: stok negatif.", "Stok", PRODUCTS],
    ["Varsayılan kargo şirketi eksik.", "Pazaryeri hatası", DEFAULTS],
    ["Ürün aktif değil.", "Pazaryeri hatası", PRODUCTS],
    ["ÜRÜN GÖRSELİ EKSİK", "Görsel", PRODUCTS],
  ])("%j speaks of %s and its button reads %s", (message, field, label) => {
    expect(readinessIssueField(message)).toBe(field);
    expect(readinessFixLabel(message)).toBe(label);
  });

  it.each([
    ["Varsayılan kargo şirketi eksik.", true],
    ["Kargo Sirketi bulunamadi", true],
    ["cargo company missing", true],
    ["Para birimi geçersiz", true],
    ["Menşei bilgisi yok", true],
    ["Teslimat süresi eksik", true],
    ["Pazaryeri marka eşleşmesi eksik.", false],
    ["Varyant 1: SKU eksik.", false],
  ])("%j is fixed in the defaults: %s", (message, defaults) => {
    expect(isDefaultsIssue(message)).toBe(defaults);
  });

  it.each([
    ["Pazaryeri kategori eşleşmesi eksik.", "Katalog Eşleştirme ekranında en uç Trendyol kategorisini eşleştirin."],
    ["Pazaryeri marka eşleşmesi eksik.", "Katalog Eşleştirme ekranında markayı Trendyol marka kaydıyla eşleştirin."],
    ["Zorunlu attribute kaynak değeri eksik: Renk.", "Kategoriye bağlı zorunlu özellik ve değer eşleştirmesini tamamlayın."],
    ["Ürün görseli eksik.", "Ürün düzenleme ekranında erişilebilir en az bir görsel URL ekleyin."],
    ["Varyant 1: barkod eksik.", "Ürün varyantındaki SKU ve barkod bilgisini kontrol edin."],
    ["Varyant 1: desi/dimensional weight eksik.", "Ürün düzenleme ekranında satış, stok, KDV ve desi bilgilerini tamamlayın."],
    ["Ürün adı eksik.", "Ürün veya katalog bilgisini tamamlayıp tekrar gönderime alın."],
  ])("%j gets the hint %j", (message, hint) => {
    expect(readinessFixHint(message)).toBe(hint);
  });

  it.each([
    ["Marka", "brand", "catalog"],
    ["Özellik / Seçenek", "attribute", "catalog"],
    ["Kategori özelliği", "category", "catalog"],
    ["Kategori", "category", "catalog"],
    ["Görsel", "category", "products"],
  ])("the field %s focuses the %s form and is fixed on %s", (field, kind, target) => {
    expect(catalogFocusKindOf(field)).toBe(kind);
    expect(fixTargetOf(field)).toBe(target);
  });
});

describe("the attribute a readiness gap names", () => {
  it.each([
    ["Zorunlu attribute eşleşmesi eksik: Renk.", { name: "Renk", value: null }],
    ["Zorunlu attribute kaynak değeri eksik: Kumaş Tipi.", { name: "Kumaş Tipi", value: null }],
    ["Attribute value eşleşmesi eksik: Beden = XL.", { name: "Beden", value: "XL" }],
    ["Attribute value eşleşmesi eksik: Renk = Açık = Mavi.", { name: "Renk", value: "Açık = Mavi" }],
    ["Pazaryeri kategori eşleşmesi eksik.", null],
  ])("in %j is %j", (message, gap) => {
    expect(attributeGapOf(message)).toEqual(gap);
  });
});

describe("the source value a catalog jump chooses", () => {
  const categories = [
    { category_path: "Giyim > Kadın > Elbise" },
    { category_path: "Ev > Mutfak > Tencere" },
    { category_path: "Aksesuar > Çanta Modelleri" },
  ];

  it.each([
    ["the same path folded", "giyim > KADIN > elbise", "Giyim > Kadın > Elbise"],
    ["the same last segment", "Kadın Giyim > Elbise", "Giyim > Kadın > Elbise"],
    ["a path holding the last segment", "Çanta", "Aksesuar > Çanta Modelleri"],
    ["nothing alike: the path itself", "Oyuncak > Lego", "Oyuncak > Lego"],
    ["segments of blanks only: the whole path", " > ", " > "],
  ])("for a category by %s", (_case, path, found) => {
    expect(findSourceCategory(path, categories)).toBe(found);
  });

  it("has none for a missing category", () => {
    expect(findSourceCategory(null, categories)).toBeNull();
    expect(findSourceCategory("  ", categories)).toBeNull();
  });

  const brands = [{ brand: "Koton" }, { brand: "LC Waikiki" }, { brand: "Arçelik Türkiye" }];

  it.each([
    ["the same name folded", "KOTON", "Koton"],
    ["a name holding it", "arcelik", "Arçelik Türkiye"],
    ["a name held by it", "LC Waikiki Kids", "LC Waikiki"],
    ["nothing alike: the brand itself", "Mavi", "Mavi"],
    ["punctuation only: the brand itself", "---", "---"],
  ])("for a brand by %s", (_case, brand, found) => {
    expect(findSourceBrand(brand, brands)).toBe(found);
  });

  it("has none for a missing brand", () => {
    expect(findSourceBrand(undefined, brands)).toBeNull();
  });
});

describe("the first issue of a refused product", () => {
  const listed = { missing_fields: ["Ürün görseli eksik.", "Kaynak marka eksik."] };

  it.each([
    ["the listed item's first gap", "Ürün gönderime hazır değil: []", listed, "Ürün görseli eksik."],
    [
      "the first string of the quoted JSON array",
      'Ürün gönderime hazır değil: ["Pazaryeri marka eşleşmesi eksik.","Ürün görseli eksik."]',
      null,
      "Pazaryeri marka eşleşmesi eksik.",
    ],
    ["a category word", "Kategori bulunamadı", null, "Kategori eşleşmesi"],
    ["a brand word", "Ürün gönderime hazır değil: [marka]", null, "Marka eşleşmesi"],
    ["an attribute word", "Özellik eksik", null, "Attribute eşleşmesi"],
    ["an image word", "image url", null, "Görsel URL"],
    ["a variant word", "Varyant bulunamadı", { missing_fields: [] }, "Varyant"],
    ["a defaults word: the error itself", "Varsayılan kargo şirketi eksik.", null, "Varsayılan kargo şirketi eksik."],
    ["nothing known", "Önce ürün hazırlık kontrolü çalıştırılmalı.", null, "Ürün bilgisi"],
    ["an empty JSON array", "Ürün gönderime hazır değil: []", null, "Ürün bilgisi"],
  ])("is %s", (_case, error, item, issue) => {
    expect(firstIssueOfFailure(error, item)).toBe(issue);
  });
});
