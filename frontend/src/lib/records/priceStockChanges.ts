// The price and stock changes that feed imports detected, their history and their queueing.

export interface XmlPriceStockChangeDto {
  id: number;
  xml_source_id: number | null;
  xml_source_name: string | null;
  supplier_name: string | null;
  product_id: number;
  product_name: string;
  variant_id: number | null;
  sku: string | null;
  barcode: string | null;
  external_variant_code: string | null;
  change_type: string;
  old_sale_price: number | null;
  new_sale_price: number | null;
  old_stock_quantity: number | null;
  new_stock_quantity: number | null;
  old_currency: string | null;
  new_currency: string | null;
  status: string;
  detected_at: string;
  processed_at: string | null;
  marketplace_summary: string | null;
  last_price_stock_status: string | null;
  last_price_stock_message: string | null;
  last_price_stock_batch_id: string | null;
  last_price_stock_batch_status: string | null;
  last_price_stock_synced_at: string | null;
  queued_job_id: number | null;
  queued_job_status: string | null;
  queued_job_message: string | null;
  queued_job_updated_at: string | null;
  queued_job_attempt_count: number | null;
  queued_job_max_attempts: number | null;
}

export interface XmlPriceStockChangeHistoryDto {
  id: number;
  change_id: number;
  product_id: number;
  variant_id: number | null;
  job_id: number | null;
  marketplace_id: number | null;
  marketplace_name: string | null;
  event_type: string;
  status: string;
  message: string | null;
  batch_id: string | null;
  batch_status: string | null;
  created_at: string;
}

export interface ListXmlPriceStockChangesRequest {
  xml_source_id: number | null;
  status: string;
  change_type: string;
  limit: number;
}

export type PriceStockScope = "stock_only" | "price_stock";

export interface EnqueueXmlPriceStockChangesRequest {
  change_ids: number[];
  scope: PriceStockScope;
}

export interface EnqueueXmlPriceStockChangeItem {
  change_id: number;
  product_id: number | null;
  product_name: string | null;
  marketplace_count: number;
  queued_job_count: number;
  status: string;
  reason: string;
  marketplace_names: string | null;
}

export interface EnqueueXmlPriceStockChangesResult {
  selected_changes: number;
  affected_products: number;
  marketplace_jobs_queued: number;
  skipped_products: number;
  items: EnqueueXmlPriceStockChangeItem[];
  message: string;
}
