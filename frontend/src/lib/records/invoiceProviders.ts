// The invoice provider accounts of the orders screen's provider panel.

export interface InvoiceProviderAccountDto {
  id: number;
  /** "mock_provider", "efinans" or "logo". */
  provider_code: string;
  name: string;
  /** "keychain" when credentials are stored, else null: never the credentials or their reference. */
  credentials_encrypted: string | null;
  settings: string | null;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export interface SaveInvoiceProviderAccountRequest {
  /** Present to update that account. */
  id?: number | null;
  provider_code: string;
  name: string;
  /** Credentials JSON ({"api_key", "api_secret"}); absent, null or blank keeps what is stored. */
  credentials?: string | null;
  /** Settings JSON; blank is stored as none. */
  settings?: string | null;
  is_active: boolean;
}
