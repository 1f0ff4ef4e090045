// Moving between the overview and the Trendyol management, and the connection form's submit.
import {
  applyTrendyolPreset,
  handleEditMarketplaceAccount,
  verifyMarketplaceAccount,
} from "./accountFormActions";
import { marketplaceAccountStore } from "./marketplaceAccountState";
import { marketplaceOverview, TRENDYOL } from "./marketplaceOverview";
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
