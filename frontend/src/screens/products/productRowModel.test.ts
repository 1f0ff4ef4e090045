import { describe, expect, it } from "vitest";
import { listItem, publishedItem } from "../../../test/productFixtures";
import { listingStatusLabel } from "../../lib/marketplaceComparison";
import {
  differenceChip,
  hasManagedDifference,
  issueLabel,
  marketplaceEntries,
  productCodeLine,
  splitSummaryList,
  stockTone,
} from "./productRowModel";

describe("a product row", () => {
  it.each([
    [0, "danger"],
    [-3, "danger"],
    [4, "warning"],
    [5, null],
  ])("gives the stock %s the tone %s", (stock, tone) => {
    expect(stockTone(stock)).toBe(tone);
  });

  it("names the product by its code, else its group, else its id", () => {
    expect(productCodeLine(listItem(7))).toBe("P-7");
    expect(productCodeLine(listItem(7, { external_product_code: null, group_code: "G" }))).toBe("G");
    expect(productCodeLine(listItem(7, { external_product_code: null }))).toBe("#7");
  });

  it.each([
    ["ON_SALE", "yayında"],
    ["active", "yayında"],
    ["not_on_sale", "satışta değil"],
    ["Inactive", "satışta değil"],
    ["ignored", "yönetim dışı"],
    ["onSale", "yayında"],
    ["notOnSale", "satışta değil"],
    ["archived", "arşivde"],
    ["blacklisted", "kara listede"],
    ["locked", "kilitli"],
    ["PENDING_APPROVAL", "PENDING_APPROVAL"],
  ])("labels the listing status %s as %s", (status, label) => {
    expect(listingStatusLabel(status)).toBe(label);
  });

  it("labels the seven issues and leaves other values as they are", () => {
    expect(issueLabel("catalog_pending")).toBe("Katalog onayı bekleyen");
    expect(issueLabel("barcode_missing")).toBe("Barkod eksik");
    expect(issueLabel("yeni_sorun")).toBe("yeni_sorun");
  });
});

describe("the marketplace summaries", () => {
  it("split on commas, trimmed and without empty elements", () => {
    expect(splitSummaryList(" a, b ,,c ")).toEqual(["a", "b", "c"]);
    expect(splitSummaryList(null)).toEqual([]);
  });

  it("pair by position, with the code as name and TRY as currency when missing", () => {
    const product = listItem(1, {
      marketplace_sync_count: 2,
      marketplace_codes: "trendyol,n11",
      marketplace_names: "Trendyol",
      marketplace_sale_prices: "11,-",
      marketplace_stock_quantities: "-,3",
      marketplace_currencies: "USD,-",
      marketplace_listing_statuses: "-,on_sale",
      marketplace_managed_flags: "0",
      marketplace_sale_closed_flags: "1,0",
    });
    expect(marketplaceEntries(product)).toEqual([
      {
        code: "trendyol",
        name: "Trendyol",
        salePrice: 11,
        stock: null,
        currency: "USD",
        listingStatus: "",
        managed: false,
        saleClosed: true,
        priceDifference: false,
        stockDifference: false,
      },
      {
        code: "n11",
        name: "n11",
        salePrice: null,
        stock: 3,
        currency: "TRY",
        listingStatus: "on_sale",
        managed: true,
        saleClosed: false,
        priceDifference: false,
        stockDifference: true,
      },
    ]);
  });

  it.each([
    ["9.995 within a cent of 10 to 12", [["trendyol", "9.995", "10", "1"]], false],
    ["12.005 within a cent", [["trendyol", "12.005", "10", "1"]], false],
    ["9.98 below the range", [["trendyol", "9.98", "10", "1"]], true],
    ["a stock other than the total", [["trendyol", "11", "7", "1"]], true],
    ["a difference on an unmanaged marketplace only", [["trendyol", "9", "7", "0"]], false],
    ["a difference on the second of two", [["trendyol", "11", "10", "1"], ["n11", "20", "10", "1"]], true],
  ] as const)("find a managed difference for %s: %s", (_case, entries, expected) => {
    const product = publishedItem(1, entries.map((entry) => [...entry]));
    expect(hasManagedDifference(product)).toBe(expected);
  });

  it("find no stock difference where the seller closed the sale", () => {
    const closed = publishedItem(1, [["trendyol", "11", "0", "1"]], {
      marketplace_listing_statuses: "not_on_sale",
      marketplace_sale_closed_flags: "1",
    });
    expect(hasManagedDifference(closed)).toBe(false);
    expect(hasManagedDifference({ ...closed, marketplace_sale_closed_flags: "0" })).toBe(true);
  });

  it("find no difference without codes", () => {
    expect(hasManagedDifference(listItem(1, { marketplace_sale_prices: "1" }))).toBe(false);
  });

  it("name the kind of difference of an entry", () => {
    const [both, price, stock, none] = marketplaceEntries(
      publishedItem(1, [
        ["a", "1", "1", "1"],
        ["b", "1", "10", "1"],
        ["c", "11", "1", "1"],
        ["d", "11", "10", "1"],
      ]),
    );
    expect([both, price, stock, none].map(differenceChip)).toEqual([
      "Fiyat+stok farkı",
      "Fiyat farkı",
      "Stok farkı",
      null,
    ]);
  });
});
