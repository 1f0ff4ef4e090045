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
    expect(hasStockDifference({ total_stock: total }, stock)).toBe(differs);
  });
});
