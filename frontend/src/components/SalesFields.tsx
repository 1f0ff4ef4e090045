// The sales data of a variant (codes, prices, stock, tax and measures) as the product dialog, the
// variant dialog and the manual entry show it. The dialogs put the codes first and the currency
// inside the price; the manual entry leads with the barcode, gives the currency its own label and
// hints at the usual values.
import type { ReactNode } from "react";
import { CURRENCY_CHOICES } from "../lib/productChoices";
import { ChoiceField, type FieldBinding, NumberField, PriceField, TextField } from "./FormFields";

export type SalesField =
  | "sku"
  | "barcode"
  | "sale_price"
  | "currency"
  | "purchase_price"
  | "stock_quantity"
  | "tax_rate"
  | "desi"
  | "weight";

interface SalesFieldsProps {
  /** Binds one field of the form that holds the values. */
  field: (name: SalesField) => FieldBinding;
  layout: "dialog" | "entry";
  /** Fields between the codes and the prices: the variant dialog's option values. */
  children?: ReactNode;
}

export function SalesFields({ field, layout, children }: SalesFieldsProps) {
  if (layout === "entry") {
    return (
      <>
        <TextField label="Barkod" placeholder="Trendyol ürün barkodu" {...field("barcode")} />
        <TextField label="SKU" placeholder="Stok kodu" {...field("sku")} />
        <div className="price-currency-pair">
          <PriceField label="Satış fiyatı" required {...field("sale_price")} />
          <ChoiceField label="Para birimi" choices={CURRENCY_CHOICES} {...field("currency")} />
        </div>
        <NumberField label="Stok" required {...field("stock_quantity")} />
        <PriceField label="Alış fiyatı" {...field("purchase_price")} />
        <NumberField label="KDV %" placeholder="20" {...field("tax_rate")} />
        <NumberField label="Desi" placeholder="0" {...field("desi")} />
        <NumberField label="Ağırlık" step={0.01} placeholder="kg" {...field("weight")} />
      </>
    );
  }
  return (
    <>
      <TextField label="SKU" {...field("sku")} />
      <TextField label="Barkod" {...field("barcode")} />
      {children}
      <PriceField
        label="Satış fiyatı"
        required
        {...field("sale_price")}
        currency={field("currency")}
      />
      <PriceField label="Alış fiyatı" {...field("purchase_price")} />
      <NumberField label="Stok" step={1} required {...field("stock_quantity")} />
      <NumberField label="KDV %" step={0.01} {...field("tax_rate")} />
      <NumberField label="Desi" step={0.01} {...field("desi")} />
      <NumberField label="Ağırlık" step={0.01} {...field("weight")} />
    </>
  );
}
