// What a product row shows, computed from the list item alone: the differences between local and
// marketplace values, and the pairing of the positional marketplace summaries.
import { hasPriceDifference, hasStockDifference } from "../../lib/marketplaceComparison";
import type { ProductListItemDto } from "../../lib/records/products";

/** The elements of a comma-joined summary key, trimmed, without empty ones. */
export function splitSummaryList(text: string | null | undefined): string[] {
  if (text === null || text === undefined) return [];
  return text
    .split(",")
    .map((element) => element.trim())
    .filter((element) => element !== "");
}

export function parseSummaryNumber(element: string | undefined): number | null {
  if (element === undefined || element === "") return null;
  const value = Number(element);
  return Number.isFinite(value) ? value : null;
}

/** One marketplace of a list item, paired from the positional summary keys. */
export interface MarketplaceEntry {
  code: string;
  name: string;
  salePrice: number | null;
  stock: number | null;
  currency: string;
  /** Empty when the marketplace reported none. */
  listingStatus: string;
  managed: boolean;
  /** The seller closed the sale on this marketplace. */
  saleClosed: boolean;
  priceDifference: boolean;
  stockDifference: boolean;
}

const presentOr = (element: string | undefined, fallback: string) =>
  element === undefined || element === "-" ? fallback : element;

export function marketplaceEntries(product: ProductListItemDto): MarketplaceEntry[] {
  const names = splitSummaryList(product.marketplace_names);
  const prices = splitSummaryList(product.marketplace_sale_prices);
  const stocks = splitSummaryList(product.marketplace_stock_quantities);
  const currencies = splitSummaryList(product.marketplace_currencies);
  const listingStatuses = splitSummaryList(product.marketplace_listing_statuses);
  const managedFlags = splitSummaryList(product.marketplace_managed_flags);
  const closedFlags = splitSummaryList(product.marketplace_sale_closed_flags);
  return splitSummaryList(product.marketplace_codes).map((code, i) => {
    const salePrice = parseSummaryNumber(prices[i]);
    const stock = parseSummaryNumber(stocks[i]);
    const saleClosed = closedFlags[i] === "1";
    return {
      code,
      name: names[i] ?? code,
      salePrice,
      stock,
      currency: presentOr(currencies[i], "TRY"),
      listingStatus: presentOr(listingStatuses[i], ""),
      managed: managedFlags[i] !== "0",
      saleClosed,
      priceDifference: hasPriceDifference(product, salePrice),
      stockDifference: hasStockDifference(product, stock, saleClosed),
    };
  });
}

export const hasDifference = (entry: MarketplaceEntry) =>
  entry.priceDifference || entry.stockDifference;

/** A managed marketplace shows a price or stock other than the local one. */
export function hasManagedDifference(product: ProductListItemDto): boolean {
  return marketplaceEntries(product).some((entry) => entry.managed && hasDifference(entry));
}

export function differenceChip(entry: MarketplaceEntry): string | null {
  if (entry.priceDifference && entry.stockDifference) return "Fiyat+stok farkı";
  if (entry.priceDifference) return "Fiyat farkı";
  if (entry.stockDifference) return "Stok farkı";
  return null;
}

export type Tone = "danger" | "warning" | null;

export function stockTone(stock: number): Tone {
  if (stock <= 0) return "danger";
  if (stock < 5) return "warning";
  return null;
}

/** The second line of a row: the supplier's code of the product, else its group, else its id. */
export function productCodeLine(product: ProductListItemDto): string {
  return product.external_product_code || product.group_code || `#${product.id}`;
}

const ISSUE_LABELS = new Map([
  ["category_missing", "Kategori eşleşmesi eksik"],
  ["brand_missing", "Marka eşleşmesi eksik"],
  ["catalog_pending", "Katalog onayı bekleyen"],
  ["image_missing", "Görsel eksik"],
  ["price_missing", "Fiyat eksik"],
  ["stock_problem", "Stok problemi"],
  ["barcode_missing", "Barkod eksik"],
]);

export function issueLabel(issue: string): string {
  return ISSUE_LABELS.get(issue) ?? issue;
}
