import { describe, expect, it } from "vitest";
import { listItem } from "../../../test/productFixtures";
import { PRODUCT_LIST_CAP } from "../../lib/records/products";
import { poolTotalsLine } from "./poolHeader";

describe("the pool's header line", () => {
  it("sums the listed products' variants and stock", () => {
    const products = [
      listItem(1, { variant_count: 2, total_stock: 7 }),
      listItem(2, { variant_count: 1, total_stock: 3 }),
    ];
    expect(poolTotalsLine(products)).toBe("2 ürün / 3 varyant / 10 stok");
  });

  it("says the totals cover only the listed products when the list stopped at its cap", () => {
    const products = Array.from({ length: PRODUCT_LIST_CAP }, (_, index) =>
      listItem(index + 1, { variant_count: 2, total_stock: 5 }),
    );
    expect(poolTotalsLine(products)).toBe(
      "200+ ürün / 400 varyant / 1000 stok (varyant ve stok, listelenen 200 ürünün toplamı)",
    );
  });
});
