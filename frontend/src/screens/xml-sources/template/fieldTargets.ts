// The catalog fields a feed field can fill, as the field step offers them, and the names under which
// feeds usually carry each of them.

export interface FieldTarget {
  target: string;
  label: string;
  required: boolean;
}

export const FIELD_TARGETS: readonly FieldTarget[] = [
  { target: "name", label: "Ürün adı", required: true },
  { target: "sale_price", label: "Satış fiyatı", required: true },
  { target: "stock_quantity", label: "Stok", required: true },
  { target: "barcode", label: "Barkod", required: false },
  { target: "sku", label: "SKU", required: false },
  { target: "brand", label: "Marka", required: false },
  { target: "category_path", label: "Kategori", required: false },
  { target: "description", label: "Açıklama", required: false },
  { target: "image_url", label: "Görsel URL", required: false },
  { target: "image_url_2", label: "Görsel URL 2", required: false },
  { target: "image_url_3", label: "Görsel URL 3", required: false },
  { target: "image_url_4", label: "Görsel URL 4", required: false },
  { target: "image_url_5", label: "Görsel URL 5", required: false },
  { target: "variant_image_url", label: "Varyant görsel URL", required: false },
  { target: "group_code", label: "Grup kodu", required: false },
  { target: "external_product_code", label: "Tedarikçi ürün kodu", required: false },
  { target: "external_variant_code", label: "Tedarikçi varyant kodu", required: false },
  { target: "purchase_price", label: "Alış fiyatı", required: false },
  { target: "currency", label: "Para birimi", required: false },
  { target: "tax_rate", label: "KDV oranı", required: false },
  { target: "desi", label: "Desi", required: false },
  { target: "weight", label: "Ağırlık", required: false },
  { target: "origin_country", label: "Menşei ülke", required: false },
  { target: "gtin", label: "GTIN / EAN", required: false },
  { target: "option_1_name", label: "Seçenek 1 adı", required: false },
  { target: "option_1_value", label: "Seçenek 1", required: false },
  { target: "option_2_name", label: "Seçenek 2 adı", required: false },
  { target: "option_2_value", label: "Seçenek 2", required: false },
  { target: "option_3_name", label: "Seçenek 3 adı", required: false },
  { target: "option_3_value", label: "Seçenek 3", required: false },
];

const TARGETS_BY_NAME = new Map(FIELD_TARGETS.map((entry) => [entry.target, entry]));

/** A target's label; a target outside the list is named as it is. */
export function targetLabel(target: string): string {
  return TARGETS_BY_NAME.get(target)?.label ?? target;
}

export function isRequiredTarget(target: string): boolean {
  return TARGETS_BY_NAME.get(target)?.required ?? false;
}

export const IMAGE_TARGETS = ["image_url", "image_url_2", "image_url_3", "image_url_4", "image_url_5"];

export function isImageTarget(target: string): boolean {
  return IMAGE_TARGETS.includes(target);
}

/** 1 for `image_url`, otherwise its trailing number. */
export function targetImageNumber(target: string): number {
  return target === "image_url" ? 1 : Number(target.slice("image_url_".length));
}

export function isOptionTarget(target: string): boolean {
  return /^option_[123]_(name|value)$/.test(target);
}

/** Targets that describe one variant rather than the product: its codes, price, stock, measures and options. */
const VARIANT_TARGETS = new Set([
  "external_variant_code",
  "sku",
  "barcode",
  "gtin",
  "stock_quantity",
  "sale_price",
  "purchase_price",
  "currency",
  "tax_rate",
  "desi",
  "weight",
  "variant_image_url",
]);

export function isVariantTarget(target: string): boolean {
  return VARIANT_TARGETS.has(target) || isOptionTarget(target);
}

/** Words in a path that mark the element of one variant ("Varyantlar/Varyant", "variations/variation"). */
export const VARIANT_PATH_WORDS = ["variant", "varyant", "variation", "varyasyon"];

/** Words whose presence marks a feed field as a code, price, stock or measure. */
export const TECHNICAL_WORDS = [
  "barcode",
  "barkod",
  "gtin",
  "ean",
  "sku",
  "stock",
  "stok",
  "quantity",
  "qty",
  "price",
  "fiyat",
  "tax",
  "kdv",
  "currency",
  "parabirimi",
  "desi",
  "weight",
  "agirlik",
];

/** The names under which feeds carry each target; compared folded, so spellings may repeat. */
export const TARGET_ALIASES: Readonly<Record<string, readonly string[]>> = {
  name: ["name", "productname", "product_name", "urunadi", "urun_adi", "title", "baslik", "urunbasligi"],
  brand: ["brand", "marka", "manufacturer", "uretici"],
  category_path: ["category", "categorypath", "kategori", "kategoriadi", "category_name", "kategori_yolu"],
  barcode: ["barcode", "barkod", "gtin", "ean", "ean13"],
  sku: ["sku", "stockcode", "stok_kodu", "stokkodu", "model", "modelkodu", "stokno", "stok_no"],
  sale_price: [
    "price",
    "saleprice",
    "sale_price",
    "satisfiyati",
    "satis_fiyati",
    "fiyat",
    "indirimlifiyat",
    "kdvlifiyat",
    "piyasa_fiyati",
  ],
  purchase_price: ["purchaseprice", "purchase_price", "alisfiyati", "maliyet", "bayifiyat", "bayi_fiyat"],
  stock_quantity: ["stock", "quantity", "qty", "stok", "stokadedi", "stokmiktari", "stock_quantity", "adet"],
  variant_image_url: ["variantimage", "variant_image", "varyantresim", "varyant_resim"],
  external_product_code: [
    "urunkartiid",
    "urun_karti_id",
    "productid",
    "product_id",
    "productcode",
    "product_code",
    "urunkodu",
    "urun_kodu",
    "tedarikciurunkodu",
    "tedarikci_urun_kodu",
    "maincode",
  ],
  external_variant_code: [
    "varyasyonid",
    "variationid",
    "variantcode",
    "variant_code",
    "varyantkodu",
    "varyant_kodu",
    "varyantid",
    "variantid",
  ],
  group_code: [
    "urunkartiid",
    "urun_karti_id",
    "groupcode",
    "group_code",
    "grupkodu",
    "grup_kodu",
    "parentcode",
    "parent_code",
    "anaurunkodu",
    "ana_urun_kodu",
    "mainproductcode",
    "main_product_code",
  ],
  currency: ["currency", "parabirimi", "para_birimi", "parabirimikodu", "doviz"],
  tax_rate: ["tax", "taxrate", "kdv", "kdvorani", "kdv_orani", "vat"],
  desi: ["desi", "dimensionalweight", "dimensional_weight", "hacim", "kargodesi"],
  weight: ["weight", "agirlik", "ağırlık", "gram", "kg", "kilogram"],
  warranty_period_months: ["warranty", "garanti", "garantisuresi", "garanti_suresi"],
  shipping_time_days: ["shippingtime", "kargosuresi", "kargo_suresi", "teslimatsuresi", "termin"],
  cargo_company: ["cargo", "kargo", "kargofirmasi", "cargo_company", "shipping_company"],
  cargo_payment_type: ["cargopayment", "kargo_odeme", "kargo_ucreti", "shipping_payment"],
  product_condition: ["condition", "durum", "urundurumu", "urun_durumu"],
  origin_country: ["origin", "country", "mensei", "menşei", "ulke", "ülke"],
  gtin: ["gtin", "ean", "ean13", "globaltradeitemnumber"],
  description: ["description", "desc", "aciklama", "açıklama", "detay", "urunaciklama"],
  option_1_name: [
    "name1",
    "secenekad",
    "secenek_adi",
    "optionname",
    "option_name",
    "attributename",
    "attribute_name",
    "option1name",
    "option_name_1",
    "secenek1adi",
    "secenek_1_adi",
    "varyant1adi",
    "variant1name",
    "attribute1name",
    "renkadi",
  ],
  option_1_value: [
    "value1",
    "secenekdeger",
    "secenek_deger",
    "optionvalue",
    "option_value",
    "attributevalue",
    "attribute_value",
    "color",
    "colour",
    "renk",
    "option1",
    "option_1",
    "secenek1",
    "secenek_1",
    "varyant1",
    "variant1",
    "attribute1",
    "renkdegeri",
  ],
  option_2_name: [
    "name2",
    "option2name",
    "option_name_2",
    "secenek2adi",
    "secenek_2_adi",
    "varyant2adi",
    "variant2name",
    "attribute2name",
    "bedenadi",
  ],
  option_2_value: [
    "value2",
    "size",
    "beden",
    "numara",
    "option2",
    "option_2",
    "secenek2",
    "secenek_2",
    "varyant2",
    "variant2",
    "attribute2",
    "bedendegeri",
  ],
  option_3_name: [
    "option3name",
    "option_name_3",
    "secenek3adi",
    "secenek_3_adi",
    "varyant3adi",
    "variant3name",
    "attribute3name",
  ],
  option_3_value: [
    "value3",
    "material",
    "materyal",
    "desen",
    "boy",
    "boyut",
    "uzunluk",
    "option3",
    "option_3",
    "secenek3",
    "secenek_3",
    "varyant3",
    "variant3",
    "attribute3",
  ],
};
