// The dashboard's counters, computed from the shared lists exactly as they were loaded (the
// product filters and the job list's limit therefore apply). Where the product list is only part
// of the catalog, the counters say so, so that no figure of the listed products reads as the
// catalog's; the catalog's own size comes from the profiles overview, which counts it. The feed
// source counts take the sources the feed sources screen lists, so both screens give one number.
import type { XmlSource } from "../../lib/records/feedSources";
import type { JobRecord } from "../../lib/records/jobs";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { PRODUCT_LIST_CAP, type ProductListItemDto } from "../../lib/records/products";
import { shownJobStatus } from "../jobs";
import { listedSources } from "../xml-sources";

export interface DashboardCounters {
  /** The listed products. */
  products: number;
  /** The products of the catalog the profile reads, when the overview has counted them. */
  catalogProducts: number | null;
  activeProducts: number;
  variants: number;
  totalStock: number;
  /** The product pool's search or filters narrow the product list. */
  productsNarrowed: boolean;
  /** The product figures cover the listed products only: the list is narrowed or at its cap. */
  productsListedOnly: boolean;
  /**
   * The catalog holds no product: the overview counts none, or, without its count, nothing is
   * listed without a search or filter. A narrowed list that is empty says nothing of the catalog.
   */
  catalogEmpty: boolean;
  /** Active feed sources among those the feed sources screen lists. */
  activeSources: number;
  /** The products of the listed feed sources. */
  feedProducts: number;
  openPriceStockChanges: number;
  connectedMarketplaces: number;
  trendyolConnections: number;
  waitingJobs: number;
  failedJobs: number;
  runningJobs: number;
  catalogPendingSources: number;
  failingPriceStockSources: number;
  importReadySources: number;
  importingSources: number;
  critical: number;
  waiting: number;
  activeWork: number;
}

/** The lists the counters read, with the fields they read. */
export interface DashboardLists {
  products: ReadonlyArray<Pick<ProductListItemDto, "status" | "variant_count" | "total_stock">>;
  xmlSources: readonly XmlSource[];
  marketplaceAccounts: readonly MarketplaceAccount[];
  jobs: ReadonlyArray<Pick<JobRecord, "status" | "publication_status">>;
  /** The product pool's search or filters narrow the product list. */
  isProductListNarrowed: boolean;
  /** The products of the catalog the profile reads, as the profiles overview counted them. */
  catalogProductCount: number | null;
}

const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const sum = <T>(rows: readonly T[], pick: (row: T) => unknown) =>
  rows.reduce((total, row) => total + num(pick(row)), 0);
const count = <T>(rows: readonly T[], holds: (row: T) => boolean) => rows.filter(holds).length;

export function dashboardCounters(lists: DashboardLists): DashboardCounters {
  const { products, xmlSources, marketplaceAccounts, jobs, isProductListNarrowed } = lists;
  const feeds = listedSources(xmlSources);
  // A list read after the overview may already hold products the overview did not count yet.
  const catalogProducts =
    lists.catalogProductCount === null
      ? null
      : Math.max(lists.catalogProductCount, isProductListNarrowed ? 0 : products.length);
  // Only accounts whose credentials are stored in the profile count as connected; two accounts of
  // one marketplace count once.
  const connectedCodes = new Set(
    marketplaceAccounts
      .filter((account) => account.is_active === 1 && account.credentials_encrypted === "local-db")
      .map((account) => account.marketplace_code),
  );
  // A job whose product the marketplace refused ran, but failed the seller: the panel shows it
  // "Hatalı", and it needs attention here too.
  const failedJobs = count(jobs, (job) => shownJobStatus(job) === "failed");
  const runningJobs = count(jobs, (job) => job.status === "running");
  const waitingJobs = count(jobs, (job) => job.status === "pending" || job.status === "running");
  const openPriceStockChanges = sum(
    xmlSources,
    (source) =>
      num(source.pending_price_stock_changes) +
      num(source.queued_price_stock_changes) +
      num(source.failed_price_stock_changes),
  );
  const catalogPendingSources = count(xmlSources, (s) => num(s.catalog_pending_count) > 0);
  const failingPriceStockSources = count(xmlSources, (s) => num(s.failed_price_stock_changes) > 0);
  const importingSources = count(xmlSources, (source) => num(source.active_import_job_count) > 0);
  return {
    products: products.length,
    catalogProducts,
    activeProducts: count(products, (product) => product.status === "active"),
    variants: sum(products, (product) => product.variant_count),
    totalStock: sum(products, (product) => product.total_stock),
    productsNarrowed: isProductListNarrowed,
    productsListedOnly: isProductListNarrowed || products.length >= PRODUCT_LIST_CAP,
    catalogEmpty:
      catalogProducts === null
        ? products.length === 0 && !isProductListNarrowed
        : catalogProducts === 0,
    activeSources: count(feeds, (source) => source.is_active === 1),
    feedProducts: sum(feeds, (source) => source.product_count),
    openPriceStockChanges,
    connectedMarketplaces: connectedCodes.size,
    trendyolConnections: connectedCodes.has("trendyol") ? 1 : 0,
    waitingJobs,
    failedJobs,
    runningJobs,
    catalogPendingSources,
    failingPriceStockSources,
    importReadySources: count(
      feeds,
      (s) => s.is_active === 1 && num(s.product_count) === 0 && num(s.catalog_pending_count) === 0,
    ),
    importingSources,
    critical: failedJobs + failingPriceStockSources + catalogPendingSources,
    waiting: waitingJobs + openPriceStockChanges,
    activeWork: importingSources + runningJobs,
  };
}
