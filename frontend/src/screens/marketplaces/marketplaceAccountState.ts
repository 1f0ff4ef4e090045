// The profile's marketplace accounts, read by the dashboard.
import { attempt, listAnswer } from "../../lib/loading";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { createStore } from "../../lib/store";

export interface MarketplaceAccountState {
  accounts: MarketplaceAccount[];
}

export function initialMarketplaceAccountState(): MarketplaceAccountState {
  return { accounts: [] };
}

export const marketplaceAccountStore = createStore(initialMarketplaceAccountState());

export async function loadMarketplaceAccounts(): Promise<void> {
  const isCurrent = marketplaceAccountStore.begin("marketplace-accounts");
  const result = await attempt(() => listAnswer("list_marketplace_accounts"));
  if (!isCurrent()) return;
  marketplaceAccountStore.update({ accounts: result.ok ? result.value : [] });
}
