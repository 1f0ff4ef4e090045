// Publishing's records: readiness checks and their list, the payload preview, the publish results
// of a marketplace and the publication matrix.

export interface CheckProductReadinessRequest {
  product_id: number;
  marketplace_id: number;
}

/** One product checked against one marketplace; "blocked" carries every gap found. */
export interface ProductReadinessResult {
  product_id: number;
  marketplace_id: number;
  status: string;
  missing_fields: string[];
  checked_at: string;
}

export interface ListProductReadinessRequest {
  marketplace_id: number;
  xml_source_id?: number | null;
  limit?: number | null;
  item_limit?: number | null;
  offset?: number | null;
  filter?: string | null;
}

export interface ProductReadinessListItem {
  product_id: number;
  name: string;
  brand: string | null;
  category_path: string | null;
  status: string;
  variant_count: number;
  image_count: number;
  readiness_status: string;
  missing_fields: string[];
}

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

/** The request body a publish would send, built without sending anything. */
export interface ProductPayloadPreview {
  product_id: number;
  marketplace_id: number;
  marketplace_code: string;
  request_body: unknown;
}

export interface ListMarketplacePublishSyncsRequest {
  marketplace_id: number;
  status?: string | null;
  limit?: number | null;
}

/** A product's last publication to one marketplace, with the product's names. */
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

/** One usable marketplace account: a column of the matrix. */
export interface MarketplacePublicationColumnDto {
  marketplace_id: number;
  marketplace_code: string;
  marketplace_name: string;
  account_id: number;
  account_name: string;
}

/** One product at one account; a product never sent there has no `sync_id`. */
export interface MarketplacePublicationCellDto extends MarketplacePublicationColumnDto {
  sync_id: number | null;
  external_product_id: string | null;
  marketplace_sale_price: number | null;
  marketplace_stock_quantity: number | null;
  marketplace_currency: string | null;
  marketplace_listing_status: string | null;
  marketplace_last_seen_at: string | null;
  is_managed: number;
  last_publish_status: string | null;
  last_publish_message: string | null;
  last_published_at: string | null;
  last_price_stock_status: string | null;
  last_price_stock_message: string | null;
  last_price_stock_synced_at: string | null;
  updated_at: string | null;
}

export interface MarketplacePublicationProductDto {
  product_id: number;
  product_name: string;
  brand: string | null;
  category_path: string | null;
  sku: string | null;
  barcode: string | null;
  variant_count: number;
  total_stock: number;
  min_sale_price: number | null;
  max_sale_price: number | null;
  currency: string | null;
  status: string;
  marketplaces: MarketplacePublicationCellDto[];
}

export interface MarketplacePublicationMatrixDto {
  columns: MarketplacePublicationColumnDto[];
  products: MarketplacePublicationProductDto[];
}
