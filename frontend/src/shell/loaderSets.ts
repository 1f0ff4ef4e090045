// When the loaders run: once at start-up (and again whenever the product filters change), for the
// view on screen (its registry row's loaders), and after the running profile changes. Loaders of
// one set are issued together and never wait for one another.
import { loadCatalogMappings, loadCatalogSources } from "../screens/catalog";
import { loadJobs } from "../lib/state/jobListState";
import { loadLocalCatalog } from "../lib/state/localCatalogState";
import { loadMarketplaceAccounts } from "../lib/state/marketplaceAccountState";
import {
  loadInvoiceProviderAccounts,
  loadOrdersOverview,
} from "../screens/orders-invoices";
import { loadProducts } from "../lib/state/productListState";
import { loadBunnySettings } from "../screens/settings";
import { loadPriceStockChanges } from "../screens/xml-price-stock";
import { loadFeedSources } from "../lib/state/feedSourceState";
import { loadDatabaseStatus, loadProfilesOverview } from "../lib/frame/frameLoaders";
import type { ViewKey } from "../lib/frame/views";
import { VIEWS } from "./viewRegistry";
import type { Loader } from "./viewTypes";

function issue(loaders: readonly Loader[]): Promise<void> {
  return Promise.all(loaders.map((load) => load())).then(() => undefined);
}

export const STARTUP_LOADERS: readonly Loader[] = [
  loadDatabaseStatus,
  loadFeedSources,
  loadPriceStockChanges,
  loadJobs,
  loadOrdersOverview,
  loadInvoiceProviderAccounts,
  loadProducts,
  loadLocalCatalog,
  loadCatalogSources,
  loadCatalogMappings,
  loadBunnySettings,
  loadProfilesOverview,
];

export function runStartupSet(): Promise<void> {
  return issue(STARTUP_LOADERS);
}

export function runScreenSet(view: ViewKey): Promise<void> {
  return issue(VIEWS[view].loaders);
}

/** What a newly running profile needs; a main-catalog profile has no catalog lists of its own. */
export function runProfileChangeSet(mainCatalogMode: boolean): Promise<void> {
  const loaders: Loader[] = [
    loadDatabaseStatus,
    loadProducts,
    loadMarketplaceAccounts,
    loadOrdersOverview,
    loadInvoiceProviderAccounts,
  ];
  if (!mainCatalogMode) {
    loaders.push(loadFeedSources, loadPriceStockChanges, loadLocalCatalog, loadCatalogSources);
  }
  return issue(loaders);
}
