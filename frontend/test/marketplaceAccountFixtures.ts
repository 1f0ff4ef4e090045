import type { MarketplaceAccount } from "../src/lib/records/marketplaces";

/** A verified Trendyol account with its credentials stored; a test changes what it is about. */
export function trendyolAccount(changes: Partial<MarketplaceAccount> = {}): MarketplaceAccount {
  return {
    id: 4,
    marketplace_id: 7,
    marketplace_name: "Trendyol",
    marketplace_code: "trendyol",
    name: "Trendyol Mağazası",
    credentials_encrypted: "local-db",
    settings: "{}",
    is_active: 1,
    created_at: "2025-03-07T05:04:00+00:00",
    updated_at: "2025-03-07T05:04:00+00:00",
    ...changes,
  };
}
