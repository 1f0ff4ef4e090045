// The marketplace accounts and the progress of the listing and order imports.

export interface MarketplaceAccount {
  id: number;
  marketplace_id: number;
  marketplace_code?: string;
  credentials_encrypted: string | null;
  is_active: number;
}

/** The payload of both import progress events. */
export interface ImportProgress {
  phase: string;
  message: string;
  current: number;
  total: number;
  percent: number;
}
