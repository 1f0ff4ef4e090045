import { CatalogMappingScreen } from "../screens/catalog/CatalogMappingScreen";
import { DashboardScreen } from "../screens/dashboard/DashboardScreen";
import { ExportScreen } from "../screens/exports/ExportScreen";
import { LocalCatalogScreen } from "../screens/local-catalog/LocalCatalogScreen";
import { ManualProductScreen } from "../screens/manual-product/ManualProductScreen";
import { PublicationManagementScreen } from "../screens/marketplace-publications/PublicationManagementScreen";
import { MarketplacesScreen } from "../screens/marketplaces/MarketplacesScreen";
import { OrdersScreen } from "../screens/orders-invoices/OrdersScreen";
import { ProductPoolScreen } from "../screens/products/ProductPoolScreen";
import { SettingsScreen } from "../screens/settings/SettingsScreen";
import { PriceStockReportScreen } from "../screens/xml-price-stock/PriceStockReportScreen";
import { XmlSourcesScreen } from "../screens/xml-sources/XmlSourcesScreen";
import { handleSaveBunnySettings, setBunnyField } from "./bunnySettingsActions";
import { syncTabProps } from "./centralAccountActions";
import { exportScreenProps } from "./exportActions";
import { navigateWithFocus, setActiveView } from "./frameActions";
import type { FrameState, FrameStore } from "./frameState";
import { localCatalogProps } from "./localCatalogActions";
import { manualProductProps } from "./manualProductProps";
import type { ViewKey } from "./navigation";
import { productPoolProps } from "./productActions";
import * as profile from "./profileActions";

const LOCAL_CATALOG_PAGES = {
  "local-brands": "brands",
  "local-categories": "categories",
  "local-options": "options",
} as const;

interface ScreenViewProps {
  view: ViewKey;
  state: FrameState;
  store: FrameStore;
}

/** The one screen of the shown view, with its share of the frame's state and handlers. */
export function ScreenView({ view, state, store }: ScreenViewProps) {
  switch (view) {
    case "dashboard":
      return (
        <DashboardScreen
          profileOverview={state.profileOverview}
          databaseStatus={state.databaseStatus}
          products={state.products}
          xmlSources={state.xmlSources}
          marketplaceAccounts={state.marketplaceAccounts}
          jobs={state.jobs}
          onNavigate={(target) => setActiveView(store, target)}
          onNavigateFocus={(target) => navigateWithFocus(store, target)}
        />
      );
    case "xml-sources":
      return <XmlSourcesScreen />;
    case "xml-price-stock":
      return <PriceStockReportScreen />;
    case "products":
      return <ProductPoolScreen {...productPoolProps(state, store)} />;
    case "marketplace-publications":
      return <PublicationManagementScreen />;
    case "manual-product":
      return <ManualProductScreen {...manualProductProps(state, store)} />;
    case "catalog":
      return <CatalogMappingScreen />;
    case "exports":
      return <ExportScreen {...exportScreenProps(state, store)} />;
    case "orders-invoices":
      return <OrdersScreen />;
    // One element type for the three pages keeps one screen instance across them.
    case "local-brands":
    case "local-categories":
    case "local-options":
      return (
        <LocalCatalogScreen page={LOCAL_CATALOG_PAGES[view]} {...localCatalogProps(state, store)} />
      );
    case "settings":
      return (
        <SettingsScreen
          {...syncTabProps(state, store)}
          profileOverview={state.profileOverview}
          profileMessage={state.profileMessage}
          bunnySettingsMessage={state.bunnySettingsMessage}
          profileName={state.profileName}
          profileCatalogScope={state.profileCatalogScope}
          profileMainCatalogProfileId={state.profileMainCatalogProfileId}
          isCreatingProfile={state.isCreatingProfile}
          activatingProfileId={state.activatingProfileId}
          deletingProfileId={state.deletingProfileId}
          updatingProfileThemeId={state.updatingProfileThemeId}
          isRestartingApp={state.isRestartingApp}
          deleteProfileCandidate={state.deleteProfileCandidate}
          setProfileName={(profileName) => store.update({ profileName })}
          setProfileCatalogScope={(profileCatalogScope) => store.update({ profileCatalogScope })}
          setProfileMainCatalogProfileId={(profileMainCatalogProfileId) =>
            store.update({ profileMainCatalogProfileId })
          }
          handleCreateProfile={() => profile.handleCreateProfile(store)}
          handleActivateProfile={(id) => profile.handleActivateProfile(store, id)}
          handleUpdateProfileTheme={(id, key) => profile.handleUpdateProfileTheme(store, id, key)}
          handleDeleteProfile={(candidate) => profile.handleDeleteProfile(store, candidate)}
          handleConfirmDeleteProfile={() => profile.handleConfirmDeleteProfile(store)}
          handleCancelDeleteProfile={() => profile.handleCancelDeleteProfile(store)}
          handleRestartApplication={() => profile.handleRestartApplication(store)}
          bunnyStorageZone={state.bunnyForm.storageZone}
          bunnyStorageRegion={state.bunnyForm.storageRegion}
          bunnyPullZoneUrl={state.bunnyForm.pullZoneUrl}
          bunnyAccessKey={state.bunnyForm.accessKey}
          bunnyHasAccessKey={state.bunnyForm.hasAccessKey}
          isSavingBunnySettings={state.isSavingBunnySettings}
          setBunnyStorageZone={(storageZone) => setBunnyField(store, { storageZone })}
          setBunnyStorageRegion={(storageRegion) => setBunnyField(store, { storageRegion })}
          setBunnyPullZoneUrl={(pullZoneUrl) => setBunnyField(store, { pullZoneUrl })}
          setBunnyAccessKey={(accessKey) => setBunnyField(store, { accessKey })}
          handleSaveBunnySettings={() => void handleSaveBunnySettings(store)}
        />
      );
    default:
      return <MarketplacesScreen />;
  }
}
