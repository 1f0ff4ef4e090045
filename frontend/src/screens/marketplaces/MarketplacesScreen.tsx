import { frameStore } from "../../lib/frame/frameState";
import type { ViewProps } from "../../lib/frame/views";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { productListStore } from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import { marketplaceOverview, TRENDYOL } from "./marketplaceOverview";
import { MarketplacesOverview } from "./MarketplacesOverview";
import { marketplacesStore } from "./marketplacesState";
import { TrendyolManagement } from "./TrendyolManagement";
import "./marketplaces.css";

/**
 * The marketplaces screen: the overview of the profile's channels, or the Trendyol management
 * while it is open and its account is verified (or must be connected first).
 */
export function MarketplacesScreen({ profile }: ViewProps) {
  const state = useStoreState(marketplacesStore);
  const { accounts } = useStoreState(marketplaceAccountStore);
  const { publishedImportProgress } = useStoreState(frameStore);
  const { products } = useStoreState(productListStore);
  const overview = marketplaceOverview(accounts, state.verifiedAccountId);
  const context = {
    profileName: profile.activeProfile?.name || "Ana Profil",
    profileCode: profile.activeProfile?.code || "default",
  };
  const managing =
    state.selectedChannel === TRENDYOL && (state.forcedConnection || overview.verified);
  return managing ? (
    <TrendyolManagement
      state={state}
      overview={overview}
      progress={publishedImportProgress}
      products={products}
      {...context}
    />
  ) : (
    <MarketplacesOverview state={state} overview={overview} {...context} />
  );
}
