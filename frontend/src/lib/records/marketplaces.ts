// The marketplace accounts and the progress of the listing and order imports.

export interface MarketplaceAccount {
  id: number;
  marketplace_id: number;
  marketplace_name: string;
  marketplace_code: string;
  name: string;
  /** Never the credentials: null (none), "local-db" (usable) or "legacy-keychain" (enter again). */
  credentials_encrypted: string | null;
  settings: string | null;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export interface SaveMarketplaceAccountRequest {
  /** Absent or null: the marketplace's best account, or a new one. */
  id?: number | null;
  marketplace_id: number;
  name: string;
  /** Credentials JSON; absent, null or blank keeps the stored ones. */
  credentials?: string | null;
  /** Settings JSON; absent, null or blank clears them. */
  settings?: string | null;
  is_active: boolean;
}

export interface MarketplaceAccountIdRequest {
  account_id: number;
}

export interface TestMarketplaceAccountResult {
  success: boolean;
  marketplace_name: string;
  message: string;
  category_count: number;
  brand_count: number;
}

export interface PublishedProductCounts {
  total: number;
  on_sale: number;
  not_on_sale: number;
}

/** The payload of both import progress events. */
export interface ImportProgress {
  phase: string;
  message: string;
  current: number;
  total: number;
  percent: number;
}

export interface ImportPublishedProductsRequest {
  account_id: number;
  create_missing: boolean;
}

export type PublishedImportItemStatus = "auto_matched" | "created" | "manual_review" | "ignored";

/** The outcome of one listing of an import. */
export interface PublishedProductImportItem {
  /** The marketplace's id of the listing's product (its content id first). */
  marketplace_product_id: string | null;
  product_main_id: string | null;
  name: string;
  barcode: string | null;
  sku: string | null;
  brand: string | null;
  category: string | null;
  status: PublishedImportItemStatus | string;
  local_product_id: number | null;
  local_variant_id: number | null;
  reason: string;
}

export interface ImportPublishedProductsResult {
  counts: PublishedProductCounts | null;
  fetched_products: number;
  fetched_variants: number;
  auto_matched_variants: number;
  created_products: number;
  created_variants: number;
  manual_review_products: number;
  ignored_products: number;
  items: PublishedProductImportItem[];
  message: string;
}

export interface SavePublishedProductManualMatchRequest {
  account_id: number;
  marketplace_product_id: string | null;
  product_main_id: string | null;
  barcode: string | null;
  sku: string | null;
  local_product_id: number;
  local_variant_id: number | null;
  marketplace_product_name: string | null;
}

export interface SavePublishedProductManualMatchResult {
  product_id: number;
  variant_id: number | null;
  external_product_id: string;
  message: string;
}

/** A link made by hand between a marketplace listing and a local product (and variant). */
export interface MarketplaceVariantLink {
  id: number;
  marketplace_id: number;
  marketplace_code: string;
  marketplace_account_id: number | null;
  product_id: number;
  variant_id: number | null;
  external_product_id: string;
  marketplace_product_name: string | null;
  barcode: string | null;
  sku: string | null;
  match_source: string;
  status: string;
  local_product_name: string;
  local_variant_sku: string | null;
  local_variant_barcode: string | null;
  local_variant_code: string | null;
  updated_at: string;
}

export interface DeleteMarketplaceVariantLinkRequest {
  id: number;
}
