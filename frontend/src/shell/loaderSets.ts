// When the loaders run: once at start-up (and whenever the product or price and stock filters
// change), for the screen on view, and after the running profile changes. Loaders of one set are
// issued together and never wait for one another.
import type { FrameStore } from "./frameState";
import {
  loadBunnySettings,
  loadCatalogDictionaries,
  loadCatalogMappings,
  loadDatabaseStatus,
  loadFeedSources,
  loadInvoiceProviderAccounts,
  loadJobs,
  loadLocalCatalog,
  loadMarketplaceAccounts,
  loadOrdersOverview,
  loadPriceStockChanges,
  loadProducts,
  loadProfilesOverview,
  loadPublicationMatrix,
} from "./loaders";
import type { ViewKey } from "./navigation";

type Loader = (store: FrameStore) => Promise<void>;

function issue(store: FrameStore, loaders: Loader[]): Promise<void> {
  return Promise.all(loaders.map((load) => load(store))).then(() => undefined);
}

export const STARTUP_LOADERS: Loader[] = [
  loadDatabaseStatus,
  loadFeedSources,
  loadJobs,
  loadPriceStockChanges,
  loadOrdersOverview,
  loadInvoiceProviderAccounts,
  loadProducts,
  loadCatalogDictionaries,
  loadLocalCatalog,
  loadBunnySettings,
  loadProfilesOverview,
];

export const SCREEN_LOADERS: Record<ViewKey, Loader[]> = {
  dashboard: [
    loadDatabaseStatus,
    loadProfilesOverview,
    loadProducts,
    loadFeedSources,
    loadMarketplaceAccounts,
    loadJobs,
  ],
  "xml-sources": [loadFeedSources, loadJobs],
  "xml-price-stock": [loadFeedSources, loadPriceStockChanges, loadJobs],
  products: [loadProducts, loadLocalCatalog],
  "manual-product": [loadProducts, loadLocalCatalog],
  "marketplace-publications": [loadPublicationMatrix, loadJobs],
  "local-brands": [loadLocalCatalog],
  "local-categories": [loadLocalCatalog],
  "local-options": [loadLocalCatalog],
  catalog: [loadCatalogDictionaries, loadCatalogMappings],
  marketplaces: [loadMarketplaceAccounts, loadProducts],
  "orders-invoices": [loadOrdersOverview, loadInvoiceProviderAccounts],
  settings: [loadProfilesOverview, loadBunnySettings],
  exports: [],
};

export function runStartupSet(store: FrameStore): Promise<void> {
  return issue(store, STARTUP_LOADERS);
}

export function runScreenSet(store: FrameStore, view: ViewKey): Promise<void> {
  return issue(store, SCREEN_LOADERS[view]);
}

/** What a newly running profile needs; a main-catalog profile has no catalog lists of its own. */
export function runProfileChangeSet(store: FrameStore, mainCatalogMode: boolean): Promise<void> {
  const loaders: Loader[] = [
    loadDatabaseStatus,
    loadProducts,
    loadMarketplaceAccounts,
    loadOrdersOverview,
    loadInvoiceProviderAccounts,
  ];
  if (!mainCatalogMode) {
    loaders.push(loadFeedSources, loadPriceStockChanges, loadLocalCatalog, loadCatalogDictionaries);
  }
  return issue(store, loaders);
}
