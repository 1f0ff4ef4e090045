// The texts of a variant form, shared by the product edit dialog (its first variant) and the
// variant dialog, and the conversions between stored values and those texts.
import { formatTurkishDecimal } from "../../lib/numberFormat";
import {
  parseOptionalNumber,
  parseRequiredInteger,
  parseRequiredNumber,
} from "../../lib/numberInput";
import { trimmedOrNull } from "../../lib/text";
import type { ProductVariantDto, VariantSalesFields } from "../../lib/records/products";

export interface VariantForm {
  external_variant_code: string;
  sku: string;
  barcode: string;
  option_1_name: string;
  option_1_value: string;
  option_2_name: string;
  option_2_value: string;
  option_3_name: string;
  option_3_value: string;
  purchase_price: string;
  sale_price: string;
  currency: string;
  tax_rate: string;
  stock_quantity: string;
  weight: string;
  desi: string;
  status: string;
  image_url: string;
}

export const DEFAULT_VARIANT_FORM: VariantForm = {
  external_variant_code: "",
  sku: "",
  barcode: "",
  option_1_name: "Renk",
  option_1_value: "",
  option_2_name: "Beden",
  option_2_value: "",
  option_3_name: "",
  option_3_value: "",
  purchase_price: "",
  sale_price: "",
  currency: "TRY",
  tax_rate: "20",
  stock_quantity: "0",
  weight: "",
  desi: "",
  status: "active",
  image_url: "",
};

/** A stored amount as a price field shows it: "1.234,50"; empty for none. */
export function priceText(amount: number | null | undefined): string {
  return amount === null || amount === undefined ? "" : formatTurkishDecimal(amount, 2);
}

/** A stored number as a number field holds it; empty for none. */
export function decimalText(value: number | null | undefined): string {
  return value === null || value === undefined ? "" : String(value);
}

/** Every field of a stored variant, as the form to change it starts. */
export function variantFormFrom(variant: ProductVariantDto): VariantForm {
  return {
    external_variant_code: variant.external_variant_code ?? "",
    sku: variant.sku ?? "",
    barcode: variant.barcode ?? "",
    option_1_name: variant.option_1_name ?? "",
    option_1_value: variant.option_1_value ?? "",
    option_2_name: variant.option_2_name ?? "",
    option_2_value: variant.option_2_value ?? "",
    option_3_name: variant.option_3_name ?? "",
    option_3_value: variant.option_3_value ?? "",
    purchase_price: priceText(variant.purchase_price),
    sale_price: priceText(variant.sale_price),
    currency: variant.currency,
    tax_rate: decimalText(variant.tax_rate),
    stock_quantity: decimalText(variant.stock_quantity),
    weight: decimalText(variant.weight),
    desi: decimalText(variant.desi),
    status: variant.status,
    image_url: variant.image_url ?? "",
  };
}

/** The prices, stock and measures of a variant form as a variant request carries them. */
export function variantSalesFields(form: VariantForm): VariantSalesFields {
  return {
    purchase_price: parseOptionalNumber(form.purchase_price),
    sale_price: parseRequiredNumber(form.sale_price, "Satış fiyatı"),
    currency: trimmedOrNull(form.currency),
    tax_rate: parseOptionalNumber(form.tax_rate),
    stock_quantity: parseRequiredInteger(form.stock_quantity, "Stok"),
    weight: parseOptionalNumber(form.weight),
    desi: parseOptionalNumber(form.desi),
    status: trimmedOrNull(form.status),
    image_url: trimmedOrNull(form.image_url),
  };
}
