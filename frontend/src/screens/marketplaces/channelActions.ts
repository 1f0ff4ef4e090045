// Moving between the overview and the Trendyol management, and the connection form's submit.
import { loadMarketplaceAccounts, marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import {
  applyTrendyolPreset,
  handleEditMarketplaceAccount,
  restoreAccountForm,
  verifyMarketplaceAccount,
} from "./accountFormActions";
import { marketplaceOverview, TRENDYOL, trendyolAccountOf } from "./marketplaceOverview";
import {
  type ManagementTab,
  marketplacesStore,
  updateAccountForm,
} from "./marketplacesState";

const DEFAULT_ACCOUNT_NAME = "Trendyol Mağazası";

/** Opens the Trendyol management on its stored account, or on the preset for a new one. */
export function openTrendyolManagement(): void {
  marketplacesStore.update({ selectedChannel: TRENDYOL, sellerNumberInput: "" });
  const state = marketplacesStore.get();
  const overview = marketplaceOverview(
    marketplaceAccountStore.get().accounts,
    state.verifiedAccountId,
  );
  if (overview.trendyolAccount) {
    handleEditMarketplaceAccount(overview.trendyolAccount);
  } else {
    const marketplace = state.marketplaces.find((entry) => entry.code === TRENDYOL);
    const name = state.accountForm.name.trim() === "" ? DEFAULT_ACCOUNT_NAME : state.accountForm.name;
    updateAccountForm({ marketplaceId: marketplace?.id ?? state.accountForm.marketplaceId, name });
    applyTrendyolPreset();
  }
  marketplacesStore.update(
    overview.verified
      ? { forcedConnection: false, activeTab: "defaults" }
      : { forcedConnection: true, activeTab: "connection" },
  );
}

/**
 * Entering the screen again reads the accounts and, while the Trendyol management is open, puts
 * its stored account back into the form: what another screen or an earlier save left there is
 * not what the account holds.
 */
export async function reopenMarketplaces(): Promise<void> {
  await loadMarketplaceAccounts();
  if (marketplacesStore.get().selectedChannel !== TRENDYOL) return;
  const account = trendyolAccountOf(marketplaceAccountStore.get().accounts);
  if (account) restoreAccountForm(account);
}

export function returnToOverview(): void {
  marketplacesStore.update({
    selectedChannel: null,
    forcedConnection: false,
    activeTab: "connection",
    sellerNumberInput: "",
  });
}

/** Verifies the form's account; a verified one opens its defaults, else the connection stays. */
export async function handleSubmitConnection(): Promise<void> {
  marketplacesStore.update({ isVerifying: true });
  try {
    const account = await verifyMarketplaceAccount();
    marketplacesStore.update(
      account
        ? {
            verifiedAccountId: account.id,
            selectedChannel: account.marketplace_code,
            forcedConnection: false,
            activeTab: "defaults",
          }
        : { forcedConnection: true },
    );
  } finally {
    marketplacesStore.update({ isVerifying: false });
  }
}

export function setActiveTab(activeTab: ManagementTab): void {
  marketplacesStore.update({ activeTab });
}
