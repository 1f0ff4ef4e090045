// The ticked products of the pool.
import type { PoolStore } from "./poolState";
import type { ProductListItemDto } from "../../lib/records/products";

export function isEverythingTicked(products: ProductListItemDto[], selection: number[]): boolean {
  const ticked = new Set(selection);
  return products.length > 0 && products.every((product) => ticked.has(product.id));
}

export function toggleTicked(store: PoolStore, productId: number): void {
  store.update(({ selection }) => ({
    selection: selection.includes(productId)
      ? selection.filter((id) => id !== productId)
      : [...selection, productId],
  }));
}

/** Ticks every listed product, or clears the selection when all of them were ticked. */
export function toggleAllTicked(store: PoolStore, products: ProductListItemDto[]): void {
  store.update(({ selection }) => ({
    selection: isEverythingTicked(products, selection) ? [] : products.map((product) => product.id),
  }));
}

/** Drops ticked ids that the list no longer shows. */
export function keepListedTicks(store: PoolStore, products: ProductListItemDto[]): void {
  const listed = new Set(products.map((product) => product.id));
  const { selection } = store.get();
  if (selection.every((id) => listed.has(id))) return;
  store.update({ selection: selection.filter((id) => listed.has(id)) });
}
