import { describe, expect, it } from "vitest";
import { hasPriceDifference, hasStockDifference, isClosedSale } from "./marketplaceComparison";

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

  it.each([
    ["not_on_sale", 0, true, false],
    ["passive", 0, true, false],
    [null, 0, true, false],
    ["on_sale", 0, false, true],
    ["Active", 0, false, true],
    ["not_on_sale", 3, false, true],
    [null, 3, false, true],
  ] as const)("a listing %s with stock %s is closed: %s; against 5 it differs: %s", (status, stock, closed, differs) => {
    expect(isClosedSale(status, stock)).toBe(closed);
    expect(hasStockDifference({ total_stock: 5 }, stock, status)).toBe(differs);
  });
});
