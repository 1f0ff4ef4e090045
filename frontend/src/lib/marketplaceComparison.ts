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

export function listingStatusLabel(status: string): string {
  const lower = status.toLowerCase();
  if (ON_SALE_STATUSES.has(lower)) return "yayında";
  if (NOT_ON_SALE_STATUSES.has(lower)) return "satışta değil";
  if (lower === "ignored") return "yönetim dışı";
  return status;
}
