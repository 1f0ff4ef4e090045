import { describe, expect, it } from "vitest";
import { hasPriceDifference, hasStockDifference } from "./marketplaceComparison";

describe("a marketplace's values against the local ones", () => {
  it.each([
    [100.005, 100, 100, false],
    [100.02, 100, 100, true],
    [99.99, 100, 120, false],
    [99.98, 100, 120, true],
    [120.02, 100, 120, true],
    [null, 100, 100, false],
    [5, null, 100, false],
    [5, 100, null, false],
  ])("the price %s against %s to %s differs: %s", (price, min, max, differs) => {
    expect(hasPriceDifference({ min_sale_price: min, max_sale_price: max }, price)).toBe(differs);
  });

  it.each([
    [7, 7, false],
    [0, 7, true],
    [null, 7, false],
  ])("the stock %s against %s differs: %s", (stock, total, differs) => {
    expect(hasStockDifference({ total_stock: total }, stock, false)).toBe(differs);
  });

  // Only the seller's recorded decision closes a sale; a listing that sold out is not closed.
  it.each([
    ["closed by the seller", 0, 40, true, false],
    ["sold out and synced at 0", 0, 0, false, false],
    ["sold out, restocked to 40", 0, 40, false, true],
    ["closed by the seller, restocked to 40", 0, 40, true, false],
  ] as const)("a listing %s (stock %s, local %s, closed %s) differs: %s", (_case, stock, total, closed, differs) => {
    expect(hasStockDifference({ total_stock: total }, stock, closed)).toBe(differs);
  });
});
