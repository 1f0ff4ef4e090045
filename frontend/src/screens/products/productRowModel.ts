// What a product row shows, computed from the list item alone: its price range, the differences
// between local and marketplace values, and the pairing of the positional marketplace summaries.
import { PRICE_TOLERANCE } from "../../lib/marketplaceComparison";
import { formatMoney } from "../../lib/numberFormat";
import type { ProductListItemDto } from "../../lib/records/products";

type PriceBounds = Pick<ProductListItemDto, "min_sale_price" | "max_sale_price" | "currency">;

export function formatPriceRange(product: PriceBounds): string {
  const { min_sale_price: min, max_sale_price: max } = product;
  if (min === null && max === null) return "-";
  const currency = product.currency || "TRY";
  const low = formatMoney(min ?? 0, currency);
  if (max === null || min === max) return low;
  return `${low} - ${formatMoney(max, currency)}`;
}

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

export function hasPriceDifference(product: PriceBounds, price: number | null): boolean {
  const { min_sale_price: min, max_sale_price: max } = product;
  if (price === null || min === null || max === null) return false;
  return price < min - PRICE_TOLERANCE || price > max + PRICE_TOLERANCE;
}

export function hasStockDifference(
  product: Pick<ProductListItemDto, "total_stock">,
  stock: number | null,
): boolean {
  return stock !== null && stock !== product.total_stock;
}

const SHORT_CODES = new Map([
  ["trendyol", "TY"],
  ["hepsiburada", "HB"],
  ["ciceksepeti", "ÇS"],
  ["çiçeksepeti", "ÇS"],
  ["pazarama", "PZ"],
  ["amazon", "AZ"],
  ["eptt", "PTT"],
  ["ptt", "PTT"],
]);

export function marketplaceShortCode(code: string | null | undefined): string {
  const trimmed = (code ?? "").trim();
  return SHORT_CODES.get(trimmed.toLowerCase()) ?? trimmed.slice(0, 3).toUpperCase();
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
  return splitSummaryList(product.marketplace_codes).map((code, i) => {
    const salePrice = parseSummaryNumber(prices[i]);
    const stock = parseSummaryNumber(stocks[i]);
    return {
      code,
      name: names[i] ?? code,
      salePrice,
      stock,
      currency: presentOr(currencies[i], "TRY"),
      listingStatus: presentOr(listingStatuses[i], ""),
      managed: managedFlags[i] !== "0",
      priceDifference: hasPriceDifference(product, salePrice),
      stockDifference: hasStockDifference(product, stock),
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
