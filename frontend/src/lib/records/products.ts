// The product catalog's records: the list and its filters, variants, publications, and the
// requests that change them.
import type { ProductMarketplaceSyncDto } from "./publishing";

/** One row of the product list, with its variant and marketplace summaries. */
export interface ProductListItemDto {
  id: number;
  supplier_name: string;
  xml_source_name: string;
  xml_source_id: number;
  external_product_code: string | null;
  group_code: string | null;
  name: string;
  description: string | null;
  brand: string | null;
  category_path: string | null;
  option_1_name: string | null;
  option_2_name: string | null;
  option_3_name: string | null;
  warranty_period_months: number | null;
  shipping_time_days: number | null;
  cargo_company: string | null;
  cargo_payment_type: string | null;
  product_condition: string | null;
  origin_country: string | null;
  gtin: string | null;
  status: string;
  variant_count: number;
  total_stock: number;
  min_sale_price: number | null;
  max_sale_price: number | null;
  currency: string | null;
  marketplace_sync_count: number;
  marketplace_codes: string | null;
  marketplace_names: string | null;
  marketplace_last_statuses: string | null;
  marketplace_last_published_at: string | null;
  marketplace_sale_prices: string | null;
  marketplace_stock_quantities: string | null;
  marketplace_currencies: string | null;
  marketplace_listing_statuses: string | null;
  marketplace_managed_flags: string | null;
  /** Per publication, in the order of the other lists: "1" when the seller closed the sale. */
  marketplace_sale_closed_flags: string | null;
  marketplace_last_seen_at: string | null;
  last_seen_at: string | null;
  updated_at: string;
}

export interface ProductVariantDto {
  id: number;
  product_id: number;
  external_variant_code: string | null;
  sku: string | null;
  barcode: string | null;
  option_1_name: string | null;
  option_1_value: string | null;
  option_2_name: string | null;
  option_2_value: string | null;
  option_3_name: string | null;
  option_3_value: string | null;
  purchase_price: number | null;
  sale_price: number | null;
  currency: string;
  tax_rate: number | null;
  stock_quantity: number;
  weight: number | null;
  desi: number | null;
  status: string;
  image_url: string | null;
  last_seen_at: string | null;
  updated_at: string;
}

/** One publication of a product on a marketplace, in the running profile's own database. */
export type PublicationRecord = ProductMarketplaceSyncDto;

/** `list_products` answers at most this many rows, the most recently updated first. */
export const PRODUCT_LIST_CAP = 200;

/** The list's filters; a null filter lets every product pass. */
export interface ProductListRequest {
  query: string | null;
  status: string | null;
  marketplace_status: string | null;
  xml_source_id: number | null;
  issue_filter: string | null;
}

/** The fields of a product that its edit dialog sends. */
export interface UpdateProductRequest {
  id: number;
  external_product_code: string | null;
  group_code: string | null;
  name: string;
  description: string | null;
  brand: string | null;
  category_path: string | null;
  option_1_name: string | null;
  option_2_name: string | null;
  option_3_name: string | null;
  warranty_period_months: number | null;
  shipping_time_days: number | null;
  cargo_company: string | null;
  cargo_payment_type: string | null;
  product_condition: string | null;
  origin_country: string | null;
  gtin: string | null;
  status: string | null;
}

/** The prices, stock and measures that every variant request carries. */
export interface VariantSalesFields {
  purchase_price: number | null;
  sale_price: number;
  currency: string | null;
  tax_rate: number | null;
  stock_quantity: number;
  weight: number | null;
  desi: number | null;
  status: string | null;
  image_url: string | null;
}

/** A variant to create; option names left out keep the product's. */
export interface CreateProductVariantRequest extends VariantSalesFields {
  product_id: number;
  external_variant_code: string | null;
  sku: string | null;
  barcode: string | null;
  option_1_name?: string | null;
  option_1_value: string | null;
  option_2_name?: string | null;
  option_2_value: string | null;
  option_3_name?: string | null;
  option_3_value: string | null;
}

export interface UpdateProductVariantRequest extends CreateProductVariantRequest {
  id: number;
}

export interface SavePrimaryProductImageRequest {
  product_id: number;
  image_url: string | null;
}

/** A product entered by hand with its single variant. */
export interface ManualProductRequest {
  external_product_code: string | null;
  group_code: string;
  name: string;
  description: string | null;
  brand: string | null;
  category_path: string | null;
  option_1_name: string | null;
  option_2_name: string | null;
  option_3_name: string | null;
  sku: string | null;
  barcode: string | null;
  option_1_value: string | null;
  option_2_value: string | null;
  option_3_value: string | null;
  purchase_price: number | null;
  sale_price: number;
  currency: string | null;
  tax_rate: number | null;
  stock_quantity: number;
  weight: number | null;
  desi: number | null;
  warranty_period_months: number | null;
  shipping_time_days: number | null;
  cargo_company: string | null;
  cargo_payment_type: string | null;
  product_condition: string | null;
  origin_country: string | null;
  gtin: string | null;
  image_url: string | null;
  image_urls: string[];
  variants: null;
}

export interface DeleteProductsRequest {
  ids: number[];
}

export interface DeleteProductsByXmlSourceRequest {
  xml_source_id: number;
}

export interface DeleteProductsResult {
  deleted_count: number;
}
