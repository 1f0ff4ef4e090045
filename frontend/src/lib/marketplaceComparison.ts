// How a marketplace's values are read against the local ones. The product list's filters on the
// back end use the same tolerance and the same "on sale" status.

/** A marketplace price within a cent of the local range is the same price written another way. */
export const PRICE_TOLERANCE = 0.01;

/** Listing statuses, compared lower-cased, under which a listing is on sale. */
export const ON_SALE_STATUSES: ReadonlySet<string> = new Set(["on_sale", "sale", "active"]);

/** Listing statuses, compared lower-cased, under which a listing is closed. */
export const NOT_ON_SALE_STATUSES: ReadonlySet<string> = new Set([
  "not_on_sale",
  "passive",
  "inactive",
]);

export function isOnSaleStatus(status: string): boolean {
  return ON_SALE_STATUSES.has(status.toLowerCase());
}

// The listing import's own words for a listing, lower-cased ("onSale", "archived" …), beside the
// statuses the comparisons above decide by.
const LISTING_WORDS = new Map([
  ["onsale", "yayında"],
  ["notonsale", "satışta değil"],
  ["archived", "arşivde"],
  ["blacklisted", "kara listede"],
  ["locked", "kilitli"],
  ["ignored", "yönetim dışı"],
]);

export function listingStatusLabel(status: string): string {
  const lower = status.toLowerCase();
  if (ON_SALE_STATUSES.has(lower)) return "yayında";
  if (NOT_ON_SALE_STATUSES.has(lower)) return "satışta değil";
  return LISTING_WORDS.get(lower) ?? status;
}

/** A product's local price range and stock, as the list, the matrix and the cards carry them. */
export interface LocalPriceStock {
  min_sale_price: number | null;
  max_sale_price: number | null;
  total_stock: number;
}

/** The marketplace price lies outside the local range by more than the tolerance. */
export function hasPriceDifference(
  product: Pick<LocalPriceStock, "min_sale_price" | "max_sale_price">,
  price: number | null,
): boolean {
  const { min_sale_price: min, max_sale_price: max } = product;
  if (price === null || min === null || max === null) return false;
  return price < min - PRICE_TOLERANCE || price > max + PRICE_TOLERANCE;
}

/**
 * The marketplace stock differs from the local total, unless the seller closed the sale: its zero
 * is kept on purpose, and pushing the local stock would open the sale again. A listing that sold
 * out by itself is no closed sale: stock back in the shop is a difference to send.
 */
export function hasStockDifference(
  product: Pick<LocalPriceStock, "total_stock">,
  stock: number | null,
  saleClosed: boolean,
): boolean {
  if (stock === null || stock === product.total_stock) return false;
  return !saleClosed;
}
