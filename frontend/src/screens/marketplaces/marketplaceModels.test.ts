import { describe, expect, it } from "vitest";
import type {
  ImportPublishedProductsResult,
  MarketplaceAccount,
  PublishedProductImportItem,
} from "../../lib/records/marketplaces";
import type { ProductListItemDto, ProductVariantDto } from "../../lib/records/products";
import { marketplaceOverview, trendyolStatus } from "./marketplaceOverview";
import {
  candidateProductId,
  candidateText,
  manualQueue,
  reconcile,
  statusLabel,
  variantLabel,
} from "./publishedImportModel";

function account(change: Partial<MarketplaceAccount>): MarketplaceAccount {
  return {
    id: 1,
    marketplace_id: 1,
    marketplace_name: "Trendyol",
    marketplace_code: "trendyol",
    name: "Mağaza",
    credentials_encrypted: "local-db",
    settings: null,
    is_active: 1,
    created_at: "t",
    updated_at: "t",
    ...change,
  };
}

describe("the Trendyol account and what the overview derives from it", () => {
  it("prefers a usable active account, then a usable one, then the first", () => {
    const bare = account({ id: 1, credentials_encrypted: null, is_active: 1 });
    const usable = account({ id: 2, is_active: 0 });
    const pazarama = account({ id: 3, marketplace_code: "pazarama" });
    expect(marketplaceOverview([bare, usable, pazarama], null).trendyolAccount?.id).toBe(2);
    expect(marketplaceOverview([bare, account({ id: 4 }), usable], null).trendyolAccount?.id).toBe(4);
    const unreadable = account({ id: 5, credentials_encrypted: "legacy-keychain" });
    expect(marketplaceOverview([unreadable, bare], null).trendyolAccount?.id).toBe(5);
    expect(marketplaceOverview([pazarama], null).trendyolAccount).toBeNull();
  });

  it("verifies, scores and lists missing defaults", () => {
    const settings = JSON.stringify({
      catalog_mode: "live",
      submit_mode: "live",
      price_stock_mode: "stub",
      supplier_id: " ",
      default_cargo_company_id: "10",
      default_dimensional_weight: 1,
    });
    const inactive = account({ is_active: 0, settings });
    expect(marketplaceOverview([inactive], null)).toMatchObject({
      verified: false,
      readiness: 0,
      missing: ["Satıcı numarası", "KDV"],
      connected: 1,
      active: 0,
    });
    expect(marketplaceOverview([inactive], 1)).toMatchObject({ verified: true, readiness: 4 });
    expect(marketplaceOverview([], null).missing).toEqual(["Trendyol bağlantısı"]);
    expect(marketplaceOverview([account({ settings: "kırık" })], null).missing).toEqual([
      "Satıcı numarası",
      "Kargo firması ID",
      "Desi",
      "KDV",
    ]);

    const cases: Array<[MarketplaceAccount | null, boolean, string]> = [
      [null, false, "Bağlı değil"],
      [account({}), true, "Aktif"],
      [account({ is_active: 0 }), true, "Doğrulanmalı"],
      [account({ credentials_encrypted: "legacy-keychain" }), false, "API tekrar girilmeli"],
      [account({ credentials_encrypted: null }), false, "API eksik"],
    ];
    for (const [value, verified, status] of cases) {
      expect(trendyolStatus(value, verified)).toBe(status);
    }
  });
});

function item(change: Partial<PublishedProductImportItem>): PublishedProductImportItem {
  return {
    marketplace_product_id: null,
    product_main_id: null,
    name: "Elbise",
    barcode: null,
    sku: null,
    brand: null,
    category: null,
    status: "manual_review",
    local_product_id: null,
    local_variant_id: null,
    reason: "",
    ...change,
  };
}

function result(items: PublishedProductImportItem[], fetched: number): ImportPublishedProductsResult {
  return {
    counts: null,
    fetched_products: fetched,
    fetched_variants: fetched,
    auto_matched_variants: 0,
    created_products: 0,
    created_variants: 0,
    manual_review_products: 0,
    ignored_products: 0,
    items,
    message: "",
  };
}

describe("the import result as the tab shows it", () => {
  it("reconciles the items with the listings read", () => {
    const items = [
      item({ status: "auto_matched" }),
      item({ status: "created" }),
      item({ status: "created" }),
      item({ status: "ignored" }),
      item({ status: "beklenmedik" }),
      ...Array.from({ length: 4 }, () => item({})),
    ];
    expect(reconcile(result(items, 10))).toEqual({
      autoMatched: 1,
      created: 2,
      manualReview: 4,
      ignored: 1,
      other: 1,
      accounted: 9,
      unaccounted: 1,
    });
    expect(reconcile(result(items, 5)).unaccounted).toBe(0);
    expect(statusLabel("unaccounted")).toBe("Açıklanamayan");
    expect(statusLabel("beklenmedik")).toBe("beklenmedik");
  });

  it("queues the first 50 unmatched listings under their keys", () => {
    const items = [
      item({ marketplace_product_id: "ty-1", barcode: "868" }),
      item({ status: "created" }),
      item({ barcode: "868" }),
      item({ sku: "SKU" }),
      item({ name: "Adsız" }),
      item({ marketplace_product_id: "ty-1" }),
      ...Array.from({ length: 56 }, () => item({})),
    ];
    const queue = manualQueue(result(items, items.length));
    expect(queue.total).toBe(61);
    expect(queue.rows).toHaveLength(50);
    expect(queue.rows.slice(0, 5).map((row) => row.key)).toEqual(["868", "868-1", "SKU", "Adsız-3", "ty-1"]);
  });

  it("gives each variant of one listing a row of its own", () => {
    const variants = ["8680001000", "8680001001"].map((barcode) =>
      item({ marketplace_product_id: "ty-9", product_main_id: "PM-9", barcode }),
    );
    const keys = manualQueue(result(variants, 2)).rows.map((row) => row.key);
    expect(keys).toEqual(["8680001000", "8680001001"]);
  });

  it("writes and reads back the local product candidates", () => {
    const product = { id: 12, name: "Keten Elbise", external_product_code: null, group_code: "GRP" };
    expect(candidateText(product as ProductListItemDto)).toBe("#12 · Keten Elbise · GRP");
    expect(candidateText({ ...product, group_code: null } as ProductListItemDto)).toBe(
      "#12 · Keten Elbise · #12",
    );
    const texts: Array<[string, number | null]> = [
      ["#12 · Keten Elbise · GRP", 12],
      ["  #7", 7],
      ["12", null],
      ["Elbise #12", null],
      ["#", null],
    ];
    for (const [text, id] of texts) expect(candidateProductId(text)).toBe(id);
  });

  it("labels variants by their options and first code", () => {
    const variant = (change: Partial<ProductVariantDto>) =>
      ({
        option_1_name: null,
        option_1_value: null,
        option_2_name: null,
        option_2_value: null,
        option_3_name: null,
        option_3_value: null,
        barcode: null,
        sku: null,
        external_variant_code: null,
        ...change,
      }) as ProductVariantDto;
    expect(
      variantLabel(
        variant({
          option_1_name: "Renk",
          option_1_value: "Kırmızı",
          option_3_value: "XL",
          barcode: "868",
          sku: "SKU",
        }),
      ),
    ).toBe("Renk: Kırmızı / Seçenek 3: XL · 868");
    expect(variantLabel(variant({ option_2_name: "Beden", sku: "SKU" }))).toBe("Tekil varyant · SKU");
    expect(variantLabel(variant({}))).toBe("Tekil varyant · kod yok");
  });
});
