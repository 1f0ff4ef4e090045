// The manual entry form: its fields, the option slots and image rows, and the request it becomes.
// Field checks run in the request's key order, so the first failing field gives the message.
import { InputError } from "../../lib/inputError";
import {
  parseOptionalInteger,
  parseOptionalNumber,
  parseRequiredInteger,
  parseRequiredNumber,
} from "../../lib/numberInput";
import type { ManualProductRequest } from "../../lib/records/products";
import { trimmedOrNull } from "../../lib/text";

export interface ManualProductForm {
  name: string;
  external_product_code: string;
  group_code: string;
  brand: string;
  category_path: string;
  description: string;
  option_1_name: string;
  option_2_name: string;
  option_3_name: string;
  option_1_value: string;
  option_2_value: string;
  option_3_value: string;
  sku: string;
  barcode: string;
  purchase_price: string;
  sale_price: string;
  currency: string;
  tax_rate: string;
  stock_quantity: string;
  weight: string;
  desi: string;
  warranty_period_months: string;
  shipping_time_days: string;
  cargo_company: string;
  cargo_payment_type: string;
  product_condition: string;
  origin_country: string;
  gtin: string;
  image_urls: string[];
}

export type ManualProductTextField = Exclude<keyof ManualProductForm, "image_urls">;

export const OPTION_NAME_CHOICES = [
  "Renk",
  "Beden",
  "Boy",
  "Boyut",
  "Uzunluk",
  "Numara",
  "Materyal",
  "Desen",
] as const;

export const MAX_OPTION_NAMES = 3;

export const OPTION_SLOTS = [
  { name: "option_1_name", value: "option_1_value" },
  { name: "option_2_name", value: "option_2_value" },
  { name: "option_3_name", value: "option_3_value" },
] as const satisfies ReadonlyArray<{ name: ManualProductTextField; value: ManualProductTextField }>;

const randomBase36 = () => Math.floor(Math.random() * 36).toString(36);

/** "MAN-", the time in base 36, "-" and six random base-36 characters, in capitals. */
export function newManualGroupCode(now: number = Date.now()): string {
  const suffix = Array.from({ length: 6 }, randomBase36).join("");
  return `MAN-${now.toString(36)}-${suffix}`.toUpperCase();
}

export function emptyManualProductForm(): ManualProductForm {
  return {
    name: "",
    external_product_code: "",
    group_code: newManualGroupCode(),
    brand: "",
    category_path: "",
    description: "",
    option_1_name: "",
    option_2_name: "",
    option_3_name: "",
    option_1_value: "",
    option_2_value: "",
    option_3_value: "",
    sku: "",
    barcode: "",
    purchase_price: "",
    sale_price: "",
    currency: "TRY",
    tax_rate: "20",
    stock_quantity: "0",
    weight: "",
    desi: "",
    warranty_period_months: "",
    shipping_time_days: "",
    cargo_company: "",
    cargo_payment_type: "",
    product_condition: "Yeni",
    origin_country: "TR",
    gtin: "",
    image_urls: [""],
  };
}

/** Adds an option name at the end, unless it is blank, already chosen or the slots are full. */
export function chooseOptionName(chosen: readonly string[], name: string): string[] {
  const trimmed = name.trim();
  if (trimmed === "" || chosen.includes(trimmed) || chosen.length >= MAX_OPTION_NAMES) {
    return [...chosen];
  }
  return [...chosen, trimmed];
}

export function removeOptionName(chosen: readonly string[], name: string): string[] {
  return chosen.filter((chosenName) => chosenName !== name);
}

/**
 * The option slots follow the chosen names in order; the values are cleared because a value typed
 * for one name would otherwise end up under another after the names move.
 */
export function withOptionNames(form: ManualProductForm, chosen: readonly string[]) {
  return {
    ...form,
    option_1_name: chosen[0] ?? "",
    option_2_name: chosen[1] ?? "",
    option_3_name: chosen[2] ?? "",
    option_1_value: "",
    option_2_value: "",
    option_3_value: "",
  };
}

/** Removes an image row; the list always keeps at least one (empty) row to type into. */
export function withoutImageRow(rows: readonly string[], index: number): string[] {
  const left = rows.filter((_, position) => position !== index);
  return left.length > 0 ? left : [""];
}

export function replaceImageRow(rows: readonly string[], index: number, url: string): string[] {
  return rows.map((row, position) => (position === index ? url : row));
}

/** The request of `create_manual_product`; raises the first failing check's message. */
export function manualProductRequest(form: ManualProductForm): ManualProductRequest {
  for (const slot of OPTION_SLOTS) {
    const optionName = form[slot.name].trim();
    if (optionName !== "" && form[slot.value].trim() === "") {
      throw new InputError(`${optionName} değeri girilmeli.`);
    }
  }
  const firstImage = form.image_urls[0] ?? "";
  return {
    external_product_code: trimmedOrNull(form.external_product_code),
    group_code: trimmedOrNull(form.group_code) ?? newManualGroupCode(),
    name: form.name,
    description: trimmedOrNull(form.description),
    brand: trimmedOrNull(form.brand),
    category_path: trimmedOrNull(form.category_path),
    option_1_name: trimmedOrNull(form.option_1_name),
    option_2_name: trimmedOrNull(form.option_2_name),
    option_3_name: trimmedOrNull(form.option_3_name),
    sku: trimmedOrNull(form.sku),
    barcode: trimmedOrNull(form.barcode),
    option_1_value: trimmedOrNull(form.option_1_value),
    option_2_value: trimmedOrNull(form.option_2_value),
    option_3_value: trimmedOrNull(form.option_3_value),
    purchase_price: parseOptionalNumber(form.purchase_price),
    sale_price: parseRequiredNumber(form.sale_price, "Satış fiyatı"),
    currency: trimmedOrNull(form.currency),
    tax_rate: parseOptionalNumber(form.tax_rate),
    stock_quantity: parseRequiredInteger(form.stock_quantity, "Stok"),
    weight: parseOptionalNumber(form.weight),
    desi: parseOptionalNumber(form.desi),
    warranty_period_months: parseOptionalInteger(form.warranty_period_months, "Garanti süresi"),
    shipping_time_days: parseOptionalInteger(form.shipping_time_days, "Kargo süresi"),
    cargo_company: trimmedOrNull(form.cargo_company),
    cargo_payment_type: trimmedOrNull(form.cargo_payment_type),
    product_condition: trimmedOrNull(form.product_condition),
    origin_country: trimmedOrNull(form.origin_country),
    gtin: trimmedOrNull(form.gtin),
    image_url: trimmedOrNull(firstImage),
    image_urls: form.image_urls.map((row) => row.trim()).filter((row) => row !== ""),
    variants: null,
  };
}
