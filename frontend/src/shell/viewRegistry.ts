// Every view of the frame: the screen it shows, the loaders issued when it is shown, whether they
// are issued at start-up too, what a newly running profile needs of it, what a change of the
// running profile resets, and what it follows while the frame runs. A new screen is one folder
// and one row here.
import { loadDatabaseStatus, loadProfilesOverview } from "../lib/frame/frameLoaders";
import type { ViewKey } from "../lib/frame/views";
import { loadFeedSources } from "../lib/state/feedSourceState";
import { loadJobs } from "../lib/state/jobListState";
import { loadLocalCatalog } from "../lib/state/localCatalogState";
import { loadMarketplaceAccounts } from "../lib/state/marketplaceAccountState";
import {
  followProductFilters,
  loadProducts,
  resetProductSelection,
} from "../lib/state/productListState";
import {
  CatalogMappingView,
  loadCatalogMappings,
  loadCatalogSources,
  resetCatalogMapping,
} from "../screens/catalog";
import { DashboardView } from "../screens/dashboard";
import { ExportView } from "../screens/exports";
import { LocalCatalogView } from "../screens/local-catalog";
import { ManualProductView } from "../screens/manual-product";
import {
  loadPublicationMatrix,
  PublicationManagementScreen,
  resetPublications,
} from "../screens/marketplace-publications";
import {
  loadMarketplaceList,
  MarketplacesScreen,
  reopenMarketplaces,
  resetMarketplaces,
} from "../screens/marketplaces";
import {
  loadInvoiceProviderAccounts,
  loadOrdersOverview,
  OrdersScreen,
  resetOrders,
} from "../screens/orders-invoices";
import { ProductsView } from "../screens/products";
import { followSyncSummary, loadBunnySettings, SettingsView } from "../screens/settings";
import {
  loadPriceStockChanges,
  PriceStockReportScreen,
  resetPriceStockReport,
} from "../screens/xml-price-stock";
import { resetXmlSourcesScreen, XmlSourcesScreen } from "../screens/xml-sources";
import type { ViewRow } from "./viewTypes";

// The three dictionary pages share one row, so one screen instance serves all three.
const LOCAL_CATALOG: ViewRow = {
  component: LocalCatalogView,
  loaders: [loadLocalCatalog],
  loadAtStartup: true,
  profileLoaders: [loadLocalCatalog],
};

export const VIEWS: Record<ViewKey, ViewRow> = {
  dashboard: {
    component: DashboardView,
    loaders: [
      loadDatabaseStatus,
      loadProfilesOverview,
      loadProducts,
      loadFeedSources,
      loadMarketplaceAccounts,
      loadJobs,
    ],
  },
  "xml-sources": {
    component: XmlSourcesScreen,
    loaders: [loadFeedSources, loadJobs],
    loadAtStartup: true,
    profileLoaders: [loadFeedSources],
    reset: resetXmlSourcesScreen,
  },
  "xml-price-stock": {
    component: PriceStockReportScreen,
    loaders: [loadFeedSources, loadJobs, loadPriceStockChanges],
    loadAtStartup: true,
    profileLoaders: [loadPriceStockChanges],
    reset: resetPriceStockReport,
  },
  products: {
    component: ProductsView,
    loaders: [loadProducts, loadLocalCatalog],
    loadAtStartup: true,
    profileLoaders: [loadProducts],
    reset: resetProductSelection,
    follow: followProductFilters,
  },
  "marketplace-publications": {
    component: PublicationManagementScreen,
    loaders: [loadPublicationMatrix, loadJobs],
    reset: resetPublications,
  },
  "local-brands": LOCAL_CATALOG,
  "local-categories": LOCAL_CATALOG,
  "local-options": LOCAL_CATALOG,
  catalog: {
    component: CatalogMappingView,
    loaders: [loadMarketplaceAccounts, loadCatalogSources, loadCatalogMappings],
    loadAtStartup: true,
    profileLoaders: [loadMarketplaceAccounts, loadCatalogSources],
    reset: resetCatalogMapping,
  },
  marketplaces: {
    component: MarketplacesScreen,
    loaders: [reopenMarketplaces, loadProducts, loadMarketplaceList],
    profileLoaders: [loadMarketplaceAccounts],
    reset: resetMarketplaces,
  },
  exports: { component: ExportView, loaders: [] },
  "orders-invoices": {
    component: OrdersScreen,
    loaders: [loadOrdersOverview, loadInvoiceProviderAccounts],
    loadAtStartup: true,
    profileLoaders: [loadOrdersOverview, loadInvoiceProviderAccounts],
    reset: resetOrders,
  },
  settings: {
    component: SettingsView,
    loaders: [loadProfilesOverview, loadBunnySettings],
    loadAtStartup: true,
    follow: followSyncSummary,
  },
  "manual-product": { component: ManualProductView, loaders: [loadProducts, loadLocalCatalog] },
};

/** The rows once each, in registry order (the dictionary pages share one). */
export function distinctRows(): ViewRow[] {
  return [...new Set(Object.values(VIEWS))];
}

/** Clears every view's per-profile state through its row. */
export function resetPerProfileState(): void {
  for (const row of distinctRows()) row.reset?.();
}

/** Starts every row's following of the frame; answers the function that ends them all. */
export function followFrame(): () => void {
  const releases = distinctRows().flatMap((row) => (row.follow ? [row.follow()] : []));
  return () => {
    for (const release of releases) release();
  };
}
