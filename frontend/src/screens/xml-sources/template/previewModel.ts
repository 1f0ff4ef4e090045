// The preview of the field step: the simulated products, the first one overlaid with what the
// current rows give on the analysis' sample, so an edit shows before the next simulation; and the
// texts of a product card.
import { variantModeLabel } from "../../../lib/labels";
import { formatTurkishDecimal } from "../../../lib/numberFormat";
import type {
  SimulatedProduct,
  SimulatedVariant,
  XmlAnalysis,
  XmlImportSimulation,
} from "../../../lib/records/feedTemplate";
import type { DraftMappingRow } from "./fieldAutoMapping";
import { IMAGE_TARGETS, targetLabel } from "./fieldTargets";
import { fieldSampleValues } from "./fieldValueReadings";
import { rowHasContent } from "./templateChecks";

/** A previewed product: a simulated one, plus the three fields only the rows can give. */
export interface PreviewProduct extends SimulatedProduct {
  weight: string | null;
  origin_country: string | null;
  gtin: string | null;
}

/**
 * A number as the feed writes it: only digits, commas, dots and minus signs count; a dot before
 * exactly three digits groups thousands; the first comma is the decimal mark. A blank text is none,
 * an empty reading is 0, and a reading that is no finite number is none.
 */
export function readPreviewNumber(text: string): number | null {
  if (text.trim() === "") return null;
  const kept = text
    .replace(/[^0-9,.-]/g, "")
    .replace(/\.(?=\d{3}(?:\D|$))/g, "")
    .replace(",", ".");
  if (kept === "") return 0;
  const value = Number(kept);
  return Number.isFinite(value) ? value : null;
}

type Samples = XmlAnalysis["sample_fields"];

function rowOf(rows: readonly DraftMappingRow[], target: string): DraftMappingRow | undefined {
  return rows.find((row) => row.target_field === target);
}

/** The value a target takes on the sample: its field's first value, else the row's default. */
export function sampleValue(rows: readonly DraftMappingRow[], samples: Samples, target: string): string {
  const row = rowOf(rows, target);
  if (!row) return "";
  const value = samples.find((field) => field.path === row.source_field_path)?.value ?? "";
  return value === "" ? row.default_value : value;
}

/** Every value a row takes on the sample: its field's values, else its one value, else the default. */
export function sampleValues(row: DraftMappingRow, samples: Samples): string[] {
  const values = fieldSampleValues(samples, row.source_field_path);
  return values.length > 0 ? values : [row.default_value];
}

const EMPTY_VARIANT: SimulatedVariant = {
  external_variant_code: null,
  sku: null,
  barcode: null,
  option_1_name: null,
  option_1_value: null,
  option_2_name: null,
  option_2_value: null,
  option_3_name: null,
  option_3_value: null,
  stock_quantity: null,
  sale_price: null,
  purchase_price: null,
  currency: null,
  tax_rate: null,
  desi: null,
  image_url: null,
};

const EMPTY_PRODUCT: SimulatedProduct = {
  name: null,
  brand: null,
  category_path: null,
  external_product_code: null,
  group_code: null,
  description: null,
  images: [],
  variants: [],
  warnings: [],
};

const PRODUCT_TEXTS = [
  "name",
  "brand",
  "category_path",
  "external_product_code",
  "group_code",
  "description",
  "weight",
  "origin_country",
  "gtin",
] as const;

const VARIANT_TEXTS = [
  "external_variant_code",
  "sku",
  "barcode",
  "option_1_name",
  "option_1_value",
  "option_2_name",
  "option_2_value",
  "option_3_name",
  "option_3_value",
  "currency",
] as const;

const VARIANT_NUMBERS = ["stock_quantity", "sale_price", "purchase_price", "tax_rate", "desi"] as const;

function overlay(
  product: SimulatedProduct,
  rows: readonly DraftMappingRow[],
  samples: Samples,
): PreviewProduct {
  const value = (target: string) => sampleValue(rows, samples, target).trim();
  const preview: PreviewProduct = { ...product, weight: null, origin_country: null, gtin: null };
  for (const key of PRODUCT_TEXTS) {
    if (value(key) !== "") preview[key] = value(key);
  }
  const images: string[] = [];
  for (const target of IMAGE_TARGETS) {
    const row = rowOf(rows, target);
    if (!row) continue;
    for (const url of sampleValues(row, samples).map((text) => text.trim())) {
      if (url !== "" && !images.includes(url)) images.push(url);
    }
  }
  if (images.length > 0) preview.images = images.slice(0, 5);

  const variant: SimulatedVariant = { ...(product.variants[0] ?? EMPTY_VARIANT) };
  for (const key of VARIANT_TEXTS) {
    if (value(key) !== "") variant[key] = value(key);
  }
  if (value("variant_image_url") !== "") variant.image_url = value("variant_image_url");
  for (const key of VARIANT_NUMBERS) {
    const number = readPreviewNumber(value(key));
    if (number !== null) variant[key] = number;
  }
  preview.variants = [variant, ...product.variants.slice(1)];
  return preview;
}

/** The products the preview shows: the simulated ones, the first overlaid by the current rows. */
export function previewProducts(
  simulation: XmlImportSimulation | null,
  analysis: XmlAnalysis | null,
  rows: readonly DraftMappingRow[],
): PreviewProduct[] {
  const samples = analysis?.sample_fields ?? [];
  const simulated = simulation?.products ?? [];
  const first = overlay(simulated[0] ?? EMPTY_PRODUCT, rows, samples);
  const rest = simulated.slice(1).map((product) => ({ ...product, weight: null, origin_country: null, gtin: null }));
  return [first, ...rest];
}

/** The line above the list: the variant layout and where its variants sit, or its confidence. */
export function variantLine(simulation: XmlImportSimulation | null, analysis: XmlAnalysis | null): string {
  const mode = variantModeLabel(analysis?.suggested_variant_mode ?? "single");
  const path = simulation?.variant_node_path ?? analysis?.suggested_variant_node_path;
  return `${mode} · ${path ?? `%${analysis?.variant_confidence ?? 0}`}`;
}

export function productTitle(product: PreviewProduct): string {
  return product.name ?? "Ürün adı yok";
}

export function productSubtitle(product: PreviewProduct): string {
  return `${product.brand ?? "Marka yok"} / ${product.category_path ?? "Kategori yok"}`;
}

export function productCode(product: PreviewProduct): string {
  return product.external_product_code ?? product.group_code ?? "-";
}

/** The options of a variant that have a value, as "name: value" joined by " / ". */
export function variantOptions(variant: SimulatedVariant): string {
  const parts = ([1, 2, 3] as const).flatMap((slot) => {
    const value = variant[`option_${slot}_value`];
    if (value === null || value === "") return [];
    return [`${variant[`option_${slot}_name`] ?? "Seçenek"}: ${value}`];
  });
  return parts.length > 0 ? parts.join(" / ") : "-";
}

export function variantPrice(variant: SimulatedVariant): string {
  if (variant.sale_price === null) return "-";
  return `${formatTurkishDecimal(variant.sale_price, 2)} ${variant.currency ?? ""}`.trimEnd();
}

export const VARIANT_ROW_LIMIT = 8;

export interface DetailEntry {
  label: string;
  value: string;
}

const plain = (value: number) => formatTurkishDecimal(value, Number.isInteger(value) ? 0 : 2);

/** The detail panel's lines of a product, those present, in their fixed order. */
export function productDetails(product: PreviewProduct): DetailEntry[] {
  const variant = product.variants[0] ?? EMPTY_VARIANT;
  const entries: Array<[string, string | null]> = [
    ["Tedarikçi ürün kodu", product.external_product_code],
    ["Grup kodu", product.group_code],
    ["Açıklama", product.description],
    ["Para birimi", variant.currency],
    ["Satış fiyatı", variant.sale_price === null ? null : variantPrice(variant)],
    ["KDV", variant.tax_rate === null ? null : `%${plain(variant.tax_rate)}`],
    ["Alış fiyatı", variant.purchase_price === null ? null : plain(variant.purchase_price)],
    ["Desi", variant.desi === null ? null : plain(variant.desi)],
    ["Ağırlık", product.weight],
    ["Menşei", product.origin_country],
    ["GTIN / EAN", product.gtin],
    ["Varyant görseli", variant.image_url],
  ];
  return entries.flatMap(([label, value]) => (value === null || value === "" ? [] : [{ label, value }]));
}

/** "Eşleşen XML verileri": each row with content, its label and its first values on the sample. */
export function matchedSampleData(rows: readonly DraftMappingRow[], samples: Samples): DetailEntry[] {
  return rows.filter(rowHasContent).flatMap((row) => {
    const values = sampleValues(row, samples)
      .map((text) => text.trim())
      .filter((text) => text !== "");
    if (values.length === 0) return [];
    const more = values.length > 3 ? ` +${values.length - 3}` : "";
    return [{ label: targetLabel(row.target_field), value: values.slice(0, 3).join(", ") + more }];
  });
}
