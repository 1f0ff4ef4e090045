// The product catalog's records as the pool screen reads them.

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
export interface PublicationRecord {
  id: number;
  product_id: number;
  marketplace_id: number;
  marketplace_name: string | null;
  marketplace_code: string | null;
  external_product_id: string | null;
  marketplace_sale_price: number | null;
  marketplace_stock_quantity: number | null;
  marketplace_currency: string | null;
  is_managed: number;
  management_note: string | null;
  last_publish_status: string | null;
  last_publish_message: string | null;
  last_published_at: string | null;
  last_publish_batch_id: string | null;
  last_publish_batch_status: string | null;
  last_publish_batch_checked_at: string | null;
  last_price_stock_status: string | null;
  last_price_stock_message: string | null;
  last_price_stock_synced_at: string | null;
  last_price_stock_batch_id: string | null;
  last_price_stock_batch_status: string | null;
  updated_at: string | null;
}

/** A queued job of the profile, as the operations panel reads it. */
export interface JobRecord {
  id: number;
  job_type: string;
  status: string;
  payload: string | null;
  marketplace_name: string | null;
  attempt_count: number;
  max_attempts: number;
  error_message: string | null;
  next_run_at: string | null;
  created_at: string;
  updated_at: string;
}

/** The answer of the queueing commands, of which only the job's id is read. */
export interface QueuedJob {
  id: number;
}
