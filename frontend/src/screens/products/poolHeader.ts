// The pool's header line: the listed products with their variant and stock totals.
import { formatCappedCount, formatCount } from "../../lib/numberFormat";
import { PRODUCT_LIST_CAP, type ProductListItemDto } from "../../lib/records/products";

const sum = (products: readonly ProductListItemDto[], key: "variant_count" | "total_stock") =>
  products.reduce((total, product) => total + (product[key] ?? 0), 0);

/**
 * "{n} ürün / {v} varyant / {s} stok". A list stopped at its cap holds only part of the pool, so the
 * totals then say that they count the listed products alone.
 */
export function poolTotalsLine(products: readonly ProductListItemDto[]): string {
  const line = `${formatCappedCount(products.length, PRODUCT_LIST_CAP)} ürün / ${sum(products, "variant_count")} varyant / ${sum(products, "total_stock")} stok`;
  if (products.length < PRODUCT_LIST_CAP) return line;
  return `${line} (varyant ve stok, listelenen ${formatCount(products.length)} ürünün toplamı)`;
}
