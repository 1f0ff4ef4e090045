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
