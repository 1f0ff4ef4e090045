// Publishing: the readiness of products for a marketplace, the preview of the request a publish
// would send, and the publication state kept per product and marketplace.

/** What the readiness rules say of one product for one marketplace. */
export interface ProductReadinessResult {
  product_id: number;
  marketplace_id: number;
  /** "ready" without messages, else "blocked". */
  status: string;
  /** The message of every failed rule, in rule order; empty when ready. */
  missing_fields: string[];
  checked_at: string;
}

export interface CheckProductReadinessRequest {
  product_id: number;
  marketplace_id: number;
}

/** The list's filters: a readiness status, or the kind of gap a message names. */
export type ProductReadinessFilter =
  | "all"
  | "ready"
  | "blocked"
  | "category"
  | "brand"
  | "attribute"
  | "image"
  | "variant";

export interface ListProductReadinessRequest {
  marketplace_id: number;
  /** Absent: products of every feed source. */
  xml_source_id?: number | null;
  /** Products evaluated, the most recently updated first: 500 when absent, else 1 to 2,000. */
  limit?: number | null;
  /** The page size: 100 when absent, else 1 to 500. */
  item_limit?: number | null;
  offset?: number | null;
  /** Used exactly as sent; absent or null is "all". */
  filter?: ProductReadinessFilter | null;
}

export interface ProductReadinessListItem {
  product_id: number;
  name: string;
  brand: string | null;
  category_path: string | null;
  /** The product's own status, e.g. "active". */
  status: string;
  variant_count: number;
  image_count: number;
  readiness_status: string;
  missing_fields: string[];
}

/** The counters cover every product evaluated; `filtered_count` and `items` follow the filter. */
export interface ProductReadinessListResult {
  marketplace_id: number;
  checked_count: number;
  ready_count: number;
  blocked_count: number;
  missing_category_mapping_count: number;
  missing_brand_mapping_count: number;
  missing_attribute_mapping_count: number;
  missing_image_count: number;
  invalid_variant_count: number;
  filtered_count: number;
  offset: number;
  item_limit: number;
  checked_at: string;
  items: ProductReadinessListItem[];
}

/** The request body publishing the product would send; only Trendyol is previewed. */
export interface ProductPayloadPreview {
  product_id: number;
  marketplace_id: number;
  marketplace_code: string;
  /** A JSON object (Trendyol's body, whose `items` hold one item per variant), not a text. */
  request_body: Record<string, unknown>;
}

/** One publication of a product on a marketplace, in the running profile's own database. */
export interface ProductMarketplaceSyncDto {
  id: number;
  product_id: number;
  marketplace_id: number;
  marketplace_name: string;
  marketplace_code: string;
  external_product_id: string | null;
  marketplace_sale_price: number | null;
  marketplace_stock_quantity: number | null;
  marketplace_currency: string | null;
  marketplace_listing_status: string | null;
  marketplace_last_seen_at: string | null;
  /** 1 managed, 0 left out of the program's management (price and stock are not sent). */
  is_managed: number;
  /** The seller closed the sale: price and stock jobs and sends put stock 0 until it is opened. */
  sale_closed: boolean;
  management_note: string | null;
  management_updated_at: string | null;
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
  last_price_stock_batch_checked_at: string | null;
  updated_at: string;
}

/** One publish result of a marketplace with its product. */
export interface MarketplacePublishSyncDto {
  id: number;
  product_id: number;
  marketplace_id: number;
  product_name: string;
  brand: string | null;
  category_path: string | null;
  marketplace_name: string;
  marketplace_code: string;
  external_product_id: string | null;
  last_publish_status: string | null;
  last_publish_message: string | null;
  last_published_at: string | null;
  last_publish_batch_id: string | null;
  last_publish_batch_status: string | null;
  last_publish_batch_checked_at: string | null;
  updated_at: string;
}

export interface ListMarketplacePublishSyncsRequest {
  marketplace_id: number;
  /** Compared without letter case; absent, blank or "all" lists every status. */
  status?: string | null;
  /** 100 when absent, else 1 to 500. */
  limit?: number | null;
}

/** Takes a publication out of the program's management or back in, with the reason. */
export interface UpdateProductMarketplaceManagementRequest {
  sync_id: number;
  is_managed: boolean;
  /** Absent or blank: the default note of the direction. */
  note?: string | null;
}

/** The matrix lists at most this many products, the most recently updated first. */
export const PUBLICATION_MATRIX_PRODUCT_CAP = 200;

/** One usable marketplace account (active, of an active marketplace, with credentials). */
export interface MarketplacePublicationColumnDto {
  marketplace_id: number;
  marketplace_code: string;
  marketplace_name: string;
  account_id: number;
  account_name: string;
}

/** One product at one account; a product never sent there has `sync_id` null and is managed. */
export interface MarketplacePublicationCellDto extends MarketplacePublicationColumnDto {
  sync_id: number | null;
  external_product_id: string | null;
  marketplace_sale_price: number | null;
  marketplace_stock_quantity: number | null;
  marketplace_currency: string | null;
  marketplace_listing_status: string | null;
  marketplace_last_seen_at: string | null;
  is_managed: number;
  /** The seller closed the sale: price and stock jobs and sends put stock 0 until it is opened. */
  sale_closed: boolean;
  last_publish_status: string | null;
  last_publish_message: string | null;
  last_published_at: string | null;
  last_price_stock_status: string | null;
  last_price_stock_message: string | null;
  last_price_stock_synced_at: string | null;
  updated_at: string | null;
  /** The product's send to this marketplace that waits in the queue or runs. */
  publish_job_id: number | null;
}

export interface MarketplacePublicationProductDto {
  product_id: number;
  product_name: string;
  brand: string | null;
  category_path: string | null;
  /** The smallest non-empty SKU and barcode among all the product's variants. */
  sku: string | null;
  barcode: string | null;
  /** Variants of any status. */
  variant_count: number;
  total_stock: number;
  min_sale_price: number | null;
  max_sale_price: number | null;
  currency: string | null;
  status: string;
  /** One cell per column, in column order. */
  marketplaces: MarketplacePublicationCellDto[];
}

export interface MarketplacePublicationMatrixDto {
  columns: MarketplacePublicationColumnDto[];
  products: MarketplacePublicationProductDto[];
}
