import { useEffect, useState } from "react";
import { themeClassFor } from "../lib/themes";
import { copySyncSummaryToForm } from "./centralAccountActions";
import { applyActiveDatabasePath, enforceAllowedView, setActiveView } from "./frameActions";
import { initialFrameState } from "./frameState";
import { loadCatalogMappings, loadMarketplaceAccounts, loadPriceStockChanges } from "./loaders";
import { runScreenSet, runStartupSet } from "./loaderSets";
import { isViewAllowed } from "./navigation";
import { ProfileSwitchWarning } from "./ProfileSwitchWarning";
import { handleRestartApplication } from "./profileActions";
import { deriveProfileView, shownViewFor } from "./profileView";
import { progressSubscription } from "./progressEvents";
import { ScreenView } from "./ScreenView";
import { Sidebar } from "./Sidebar";
import { createStore, useStoreState } from "./store";

/** The root of the page: holds every screen's state, runs the loaders and shows one screen. */
export function AppShell() {
  const [store] = useState(() => createStore(initialFrameState()));
  const state = useStoreState(store);
  const profileView = deriveProfileView(state.profileOverview, state.databaseStatus);
  const { activeDatabasePath, mainCatalogMode } = profileView;
  const shownView = shownViewFor(state.requestedView, mainCatalogMode);
  const requestedAllowed = isViewAllowed(state.requestedView, mainCatalogMode);

  // Inputs whose change re-issues loaders, compared by content: a reload that brings the same
  // values must not start the same loaders again.
  const productFiltersKey = JSON.stringify(state.productFilters);
  const priceStockFiltersKey = JSON.stringify(state.priceStockFilters);
  const marketplacesKey = state.marketplaces.map((marketplace) => marketplace.id).join(",");
  const { selectedMarketplaceId, attributeCategoryValue, categoryTargetValue } = state;

  useEffect(() => progressSubscription(store), [store]);

  useEffect(() => {
    copySyncSummaryToForm(store);
  }, [store, state.profileOverview]);

  useEffect(() => {
    void runStartupSet(store);
  }, [store, productFiltersKey, priceStockFiltersKey]);

  useEffect(() => {
    void loadPriceStockChanges(store);
  }, [store, priceStockFiltersKey]);

  useEffect(() => {
    void loadMarketplaceAccounts(store);
  }, [store, marketplacesKey]);

  useEffect(() => {
    void loadCatalogMappings(store);
  }, [store, marketplacesKey, selectedMarketplaceId, attributeCategoryValue, categoryTargetValue]);

  useEffect(() => {
    if (requestedAllowed) void runScreenSet(store, shownView);
  }, [
    store,
    shownView,
    requestedAllowed,
    mainCatalogMode,
    productFiltersKey,
    priceStockFiltersKey,
    marketplacesKey,
    selectedMarketplaceId,
    attributeCategoryValue,
    categoryTargetValue,
  ]);

  useEffect(() => {
    enforceAllowedView(store, mainCatalogMode);
  }, [store, state.requestedView, mainCatalogMode]);

  useEffect(() => {
    void applyActiveDatabasePath(store, activeDatabasePath, mainCatalogMode);
  }, [store, activeDatabasePath, mainCatalogMode]);

  const { activeProfile, registryActiveProfile, switchPending } = profileView;
  return (
    <div className={`app-shell ${themeClassFor(activeProfile?.theme_key)}`}>
      <Sidebar
        overview={state.profileOverview}
        activeProfile={activeProfile}
        mainCatalogMode={mainCatalogMode}
        shownView={shownView}
        onNavigate={(view) => setActiveView(store, view)}
      />
      <main className="workspace">
        {switchPending && activeProfile && registryActiveProfile && (
          <ProfileSwitchWarning
            runningName={activeProfile.name}
            registryActiveName={registryActiveProfile.name}
            isRestarting={state.isRestartingApp}
            onRestart={() => void handleRestartApplication(store)}
          />
        )}
        <ScreenView view={shownView} state={state} store={store} />
      </main>
    </div>
  );
}
