import { frameStore, setActiveView } from "../../lib/frame/frameState";
import type { ViewProps } from "../../lib/frame/views";
import { feedSourceStore } from "../../lib/state/feedSourceState";
import { jobListStore } from "../../lib/state/jobListState";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { isListNarrowed, productListStore } from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import { catalogProductCount } from "./catalogSize";
import { navigateWithFocus } from "./dashboardNavigation";
import { DashboardScreen } from "./DashboardScreen";

/** The dashboard with the frame's profile records and the lists it counts. */
export function DashboardView({ profile }: ViewProps) {
  const { profileOverview, databaseStatus } = useStoreState(frameStore);
  const { products, filters } = useStoreState(productListStore);
  const { xmlSources } = useStoreState(feedSourceStore);
  const { accounts } = useStoreState(marketplaceAccountStore);
  const { jobs } = useStoreState(jobListStore);
  return (
    <DashboardScreen
      profileOverview={profileOverview}
      databaseStatus={databaseStatus}
      products={products}
      isProductListNarrowed={isListNarrowed(filters)}
      catalogProductCount={catalogProductCount(profileOverview, profile.activeProfile)}
      xmlSources={xmlSources}
      marketplaceAccounts={accounts}
      jobs={jobs}
      onNavigate={setActiveView}
      onNavigateFocus={(target) => navigateWithFocus(target)}
    />
  );
}
