// The back end's records as the frame and its screens read them. Only the fields read on this side
// are named; screens that read more extend these shapes where they are used.

export type CatalogScope = "private" | "main_catalog";

export interface ProfileDto {
  id: number;
  membership_account_id: number;
  name: string;
  code: string;
  database_path: string;
  catalog_scope: CatalogScope | string;
  main_catalog_profile_id: number | null;
  theme_key: string;
  is_active: number;
  product_count: number;
  active_marketplace_count: number;
  created_at: string;
  updated_at: string;
}

export interface MembershipAccountDto {
  id: number;
  account_code: string;
  owner_name: string;
  status: string;
  sync_mode: string;
  server_account_id: string | null;
  server_base_url: string | null;
  last_synced_at: string | null;
  created_at: string;
  updated_at: string;
}

export interface MembershipProfilesOverview {
  membership: MembershipAccountDto;
  profiles: ProfileDto[];
  active_profile: ProfileDto | null;
  active_profile_database_path: string;
  sync_summary: { mode: string; server_base_url: string | null; last_synced_at: string | null };
}

export interface ActivateProfileResult {
  profile: ProfileDto;
  requires_restart: boolean;
  message: string;
}

export interface DatabaseStatus {
  engine: string;
  mode: string;
  status: string;
  path: string;
  app_db_path: string;
  supplier_count: number;
}

export interface ProductListItem {
  id: number;
  [key: string]: unknown;
}

export interface Supplier {
  id: number;
  name: string;
  [key: string]: unknown;
}

export interface XmlSource {
  id: number;
  name: string;
  supplier_name?: string | null;
  source_type?: string;
  is_active?: number;
  product_count?: number;
  catalog_pending_count?: number;
  pending_price_stock_changes?: number;
  queued_price_stock_changes?: number;
  failed_price_stock_changes?: number;
  active_import_job_count?: number;
  [key: string]: unknown;
}

export interface Job {
  id: number;
  job_type: string;
  status: string;
  [key: string]: unknown;
}

export interface PriceStockChange {
  id: number;
  status: string;
  [key: string]: unknown;
}

export interface MarketplaceDto {
  id: number;
  code: string;
  name: string;
  is_active?: number;
}

export interface MarketplaceAccount {
  id: number;
  marketplace_id: number;
  marketplace_code?: string;
  credentials_encrypted: string | null;
  is_active: number;
  [key: string]: unknown;
}

export interface SourceCategory {
  category_path: string;
  product_count: number;
}

export interface SourceBrand {
  brand: string;
  product_count: number;
}

export interface MarketplaceCategory {
  marketplace_category_id: string;
  is_leaf: number;
  [key: string]: unknown;
}

export interface MarketplaceCategoryAttribute {
  marketplace_attribute_id: string;
  [key: string]: unknown;
}

export interface MarketplaceAttributeValue {
  marketplace_value_id: string | null;
  value_name: string;
  [key: string]: unknown;
}

export interface BunnySettingsDto {
  storage_zone: string;
  storage_region: string | null;
  pull_zone_url: string;
  has_access_key: boolean;
}

/** Where a product export wrote its file, and how many variant lines it holds. */
export interface ProductExportResult {
  file_path: string;
  exported_rows: number;
}

/** One release that the central service publishes. */
export interface CentralAppVersion {
  id: number;
  version: string;
  platform: string;
  download_url: string | null;
  sha256: string | null;
  notes: string | null;
  is_required: number;
  is_active: number;
  released_at: string | null;
  created_at: string;
}

export interface CentralAppVersionResult {
  current_version: string;
  latest: CentralAppVersion | null;
}

/** The payload of both import progress events. */
export interface ImportProgress {
  phase: string;
  message: string;
  current: number;
  total: number;
  percent: number;
}

/** A record a screen shows as it came; its fields belong to that screen. */
export type RecordOf = Record<string, unknown>;
