// The profile's marketplace accounts, read by the marketplaces screen, the dashboard and the
// catalog mapping screen, and what the back end says of each account's stored credentials.
import { attempt, listAnswer } from "../loading";
import type { MarketplaceAccount } from "../records/marketplaces";
import { createStore } from "../store";

export interface MarketplaceAccountState {
  accounts: MarketplaceAccount[];
}

export function initialMarketplaceAccountState(): MarketplaceAccountState {
  return { accounts: [] };
}

export const marketplaceAccountStore = createStore(initialMarketplaceAccountState());

// The newest read, which a reader of the list waits for so that a set of loaders reads it once.
let newestRead: Promise<void> = Promise.resolve();

export function loadMarketplaceAccounts(): Promise<void> {
  newestRead = readMarketplaceAccounts();
  return newestRead;
}

async function readMarketplaceAccounts(): Promise<void> {
  const isCurrent = marketplaceAccountStore.begin("marketplace-accounts");
  const result = await attempt(() => listAnswer("list_marketplace_accounts"));
  if (!isCurrent()) return;
  marketplaceAccountStore.update({ accounts: result.ok ? result.value : [] });
}

/** The accounts once the newest read has answered, at once when none is under way. */
export async function settledMarketplaceAccounts(): Promise<MarketplaceAccount[]> {
  let awaited: Promise<void>;
  do {
    awaited = newestRead;
    await awaited;
  } while (awaited !== newestRead);
  return marketplaceAccountStore.get().accounts;
}

/** Credentials stored and readable. */
export function isUsable(account: MarketplaceAccount): boolean {
  return account.credentials_encrypted === "local-db";
}

/** Credentials stored but unreadable: the user must enter them again. */
export function needsReentry(account: MarketplaceAccount): boolean {
  return account.credentials_encrypted === "legacy-keychain";
}
