import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FrameState, type FrameStore, initialFrameState } from "./frameState";
import * as loaders from "./loaders";
import { runProfileChangeSet, runScreenSet, runStartupSet, SCREEN_LOADERS } from "./loaderSets";
import type { ViewKey } from "./navigation";
import { createStore } from "./store";
import { type FakeBackEnd, fakeBackEnd } from "./testing";

vi.mock("../lib/ipc");

let backEnd: FakeBackEnd;
let store: FrameStore;

beforeEach(() => {
  backEnd = fakeBackEnd();
  store = createStore(initialFrameState());
});

const notReady = (command: string) => `Bu komut henüz hazır değil: ${command}`;

describe("loaders when the back end answers nothing", () => {
  it("never throw, leave every list empty and report where the screens expect it", async () => {
    store.update({ marketplaces: [{ id: 1, code: "trendyol", name: "Trendyol" }] });
    await runStartupSet(store);
    for (const view of Object.keys(SCREEN_LOADERS) as ViewKey[]) await runScreenSet(store, view);
    await runProfileChangeSet(store, false);
    const state = store.get();
    expect(state).toMatchObject({
      profileOverview: null,
      databaseStatus: null,
      products: [],
      jobs: [],
      suppliers: [],
      xmlSources: [],
      priceStockChanges: [],
      ordersOverview: null,
      invoiceProviderAccounts: [],
      localCategories: [],
      marketplaces: [],
      categoryMappings: [],
      marketplaceAccounts: [],
      publicationMatrix: null,
      isLoadingProducts: false,
      isLoadingPriceStock: false,
      isLoadingOrders: false,
      isLoadingPublicationMatrix: false,
      profileMessage: notReady("list_membership_profiles"),
      priceStockMessage: notReady("list_xml_price_stock_changes"),
      bunnySettingsMessage: notReady("get_bunny_settings"),
      publicationMessage: `Yayın yönetimi verileri okunamadı: ${notReady("list_marketplace_publication_matrix")}`,
    });
  });
});

describe("a failing command empties only its own loader's part", () => {
  const filled: Partial<FrameState> = {
    products: [{ id: 1 }],
    suppliers: [{ id: 1, name: "Tedarikçi" }],
    xmlSources: [{ id: 2, name: "Kaynak" }],
    jobs: [{ id: 3, job_type: "import_xml", status: "failed" }],
    localCategories: [{ id: 4 }],
    localBrands: [{ id: 5 }],
    localOptions: [{ id: 6 }],
    localOptionValues: [{ id: 7 }],
  };

  it.each([
    ["list_xml_sources", { suppliers: [], xmlSources: [] }],
    ["list_suppliers", { suppliers: [], xmlSources: [] }],
    ["list_local_option_values", { localCategories: [], localBrands: [], localOptions: [], localOptionValues: [] }],
    ["list_jobs", { jobs: [] }],
    ["list_products", { products: [] }],
  ])("%s", async (failing, emptied) => {
    for (const command of [
      "list_products",
      "list_suppliers",
      "list_xml_sources",
      "list_jobs",
      "list_local_categories",
      "list_local_brands",
      "list_local_options",
      "list_local_option_values",
    ]) {
      backEnd.answer(command, [{ id: 99 }]);
    }
    backEnd.fail(failing, "database error: disk I/O error");
    store.update(filled);
    await Promise.all([
      loaders.loadProducts(store),
      loaders.loadFeedSources(store),
      loaders.loadJobs(store),
      loaders.loadLocalCatalog(store),
    ]);
    const state = store.get() as unknown as Record<string, unknown>;
    for (const key of Object.keys(filled)) {
      expect(state[key], key).toEqual(key in emptied ? [] : [{ id: 99 }]);
    }
  });

  it("clears the overview and shows the error, keeping the other lists", async () => {
    backEnd.fail("list_membership_profiles", "database error: locked");
    backEnd.answer("database_status", { path: "/p/dorvale.sqlite", status: "ready" });
    await Promise.all([loaders.loadProfilesOverview(store), loaders.loadDatabaseStatus(store)]);
    expect(store.get().profileOverview).toBeNull();
    expect(store.get().profileMessage).toBe("database error: locked");
    expect(store.get().databaseStatus?.path).toBe("/p/dorvale.sqlite");
  });

  it("reads an answer of the wrong shape as an empty list", async () => {
    backEnd.answer("list_jobs", null);
    backEnd.answer("list_products", { rows: [] });
    await Promise.all([loaders.loadJobs(store), loaders.loadProducts(store)]);
    expect(store.get().jobs).toEqual([]);
    expect(store.get().products).toEqual([]);
  });
});

describe("late replies", () => {
  it("drop a reply that a newer request of the same list has overtaken", async () => {
    const first = backEnd.hold("list_products");
    const firstLoad = loaders.loadProducts(store);
    backEnd.answer("list_products", [{ id: 2, name: "yeni" }]);
    await loaders.loadProducts(store);
    first.resolve([{ id: 1, name: "eski" }]);
    await firstLoad;
    expect(store.get().products).toEqual([{ id: 2, name: "yeni" }]);
    expect(store.get().isLoadingProducts).toBe(false);
  });

  it("keep the loading flag on while the newest request is still out", async () => {
    const older = backEnd.hold("list_products");
    const newer = backEnd.hold("list_products");
    const olderLoad = loaders.loadProducts(store);
    const newerLoad = loaders.loadProducts(store);
    older.resolve([{ id: 1 }]);
    await olderLoad;
    expect(store.get()).toMatchObject({ products: [], isLoadingProducts: true });
    newer.resolve([{ id: 3 }]);
    await newerLoad;
    expect(store.get()).toMatchObject({ products: [{ id: 3 }], isLoadingProducts: false });
  });

  it("drop an overtaken failure too, so it cannot clear a newer answer", async () => {
    const first = backEnd.hold("list_membership_profiles");
    const firstLoad = loaders.loadProfilesOverview(store);
    backEnd.answer("list_membership_profiles", { profiles: [] });
    await loaders.loadProfilesOverview(store);
    first.reject("eski hata");
    await firstLoad;
    expect(store.get().profileOverview).toEqual({ profiles: [] });
    expect(store.get().profileMessage).toBeNull();
  });
});

describe("products loader", () => {
  it("sends the filters as the request, empty ones as null", async () => {
    backEnd.answer("list_products", []);
    store.update({
      productFilters: {
        search: "  ",
        status: "active",
        marketplaceStatus: "",
        xmlSource: { id: 7, name: "Kaynak", supplier_name: null },
        issue: "image_missing",
      },
    });
    await loaders.loadProducts(store);
    expect(backEnd.calls[0].args).toEqual({
      request: {
        query: null,
        status: "active",
        marketplace_status: null,
        xml_source_id: 7,
        issue_filter: "image_missing",
      },
    });
  });

  it.each([
    ["still listed", [{ id: 5, name: "güncel" }], { id: 5, name: "güncel" }],
    ["gone", [{ id: 6 }], null],
  ])("keeps the selected product only when it is %s", async (_case, answer, selected) => {
    backEnd.answer("list_products", answer);
    store.update({ selectedProduct: { id: 5, name: "eski" } });
    await loaders.loadProducts(store);
    expect(store.get().selectedProduct).toEqual(selected);
  });

  it("clears the selection when the list cannot be read", async () => {
    store.update({ selectedProduct: { id: 5 }, products: [{ id: 5 }] });
    await loaders.loadProducts(store);
    expect(store.get()).toMatchObject({ products: [], selectedProduct: null });
  });
});

describe("price and stock changes loader", () => {
  it.each([
    ["all", null],
    ["12", 12],
  ])("sends the feed-source filter %j as %j with the limit 300", async (sourceFilter, sourceId) => {
    backEnd.answer("list_xml_price_stock_changes", []);
    store.update({ priceStockFilters: { xmlSourceId: sourceFilter, status: "failed", changeType: "price" } });
    await loaders.loadPriceStockChanges(store);
    expect(backEnd.calls[0].args).toEqual({
      request: { xml_source_id: sourceId, status: "failed", change_type: "price", limit: 300 },
    });
  });

  it("keeps only selected changes that are still listed and may be queued again", async () => {
    backEnd.answer("list_xml_price_stock_changes", [
      { id: 1, status: "pending" },
      { id: 2, status: "queued" },
      { id: 3, status: "failed" },
      { id: 4, status: "completed" },
    ]);
    store.update({ selectedPriceStockChangeIds: [1, 2, 3, 4, 5] });
    await loaders.loadPriceStockChanges(store);
    expect(store.get().selectedPriceStockChangeIds).toEqual([1, 3]);
  });
});

describe("catalog loaders", () => {
  const marketplaces = [
    { id: 1, code: "trendyol", name: "Trendyol" },
    { id: 2, code: "pazarama", name: "Pazarama" },
  ];

  it("choose the first marketplace, category and brand only where nothing is chosen", async () => {
    backEnd.answer("list_marketplaces", marketplaces);
    backEnd.answer("list_source_categories", [{ category_path: "Giyim > Elbise", product_count: 3 }]);
    backEnd.answer("list_source_brands", [{ brand: "Acme", product_count: 2 }]);
    store.update({ brandSourceValue: "Seçili Marka" });
    await loaders.loadCatalogDictionaries(store);
    expect(store.get()).toMatchObject({
      selectedMarketplaceId: "1",
      categorySourceValue: "Giyim > Elbise",
      brandSourceValue: "Seçili Marka",
    });
  });

  it("empty the mapping lists without a call when there is no marketplace", async () => {
    store.update({ categoryMappings: [{ id: 1 }], marketplaceBrands: [{ id: 2 }] });
    await loaders.loadCatalogMappings(store);
    expect(backEnd.calls).toEqual([]);
    expect(store.get()).toMatchObject({ categoryMappings: [], marketplaceBrands: [] });
  });

  it("load the attribute lists of the first leaf category and its first attribute", async () => {
    for (const command of ["list_category_mappings", "list_brand_mappings", "list_marketplace_brands", "list_attribute_mappings", "list_attribute_value_mappings"]) {
      backEnd.answer(command, []);
    }
    backEnd.answer("list_marketplace_categories", [
      { marketplace_category_id: "10", is_leaf: 0 },
      { marketplace_category_id: "11", is_leaf: 1 },
    ]);
    backEnd.answer("list_marketplace_category_attributes", [{ marketplace_attribute_id: "338" }]);
    backEnd.answer("list_marketplace_attribute_values", [{ marketplace_value_id: "5", value_name: "Kırmızı" }]);
    store.update({ marketplaces, selectedMarketplaceId: "2" });
    await loaders.loadCatalogMappings(store);
    expect(store.get()).toMatchObject({
      attributeCategoryValue: "11",
      attributeTargetValue: "338",
      attributeMarketplaceValue: JSON.stringify({ id: "5", name: "Kırmızı" }),
    });
    expect(backEnd.calls.find((call) => call.command === "list_attribute_value_mappings")?.args).toEqual({
      marketplaceId: 2,
      marketplaceCategoryId: "11",
      marketplaceAttributeId: "338",
    });
  });

  it("empty all eight lists when any of their commands fails", async () => {
    backEnd.answer("list_category_mappings", [{ id: 1 }]);
    backEnd.answer("list_brand_mappings", [{ id: 2 }]);
    backEnd.answer("list_marketplace_categories", [{ marketplace_category_id: "10", is_leaf: 1 }]);
    backEnd.answer("list_marketplace_brands", [{ id: 3 }]);
    store.update({ marketplaces, attributeMarketplaceValue: "{}" });
    await loaders.loadCatalogMappings(store);
    expect(store.get()).toMatchObject({
      categoryMappings: [],
      brandMappings: [],
      marketplaceCategories: [],
      marketplaceBrands: [],
      marketplaceCategoryAttributes: [],
      attributeMarketplaceValue: "",
    });
  });
});

describe("other loaders", () => {
  it("give the account form the first marketplace when it has none", async () => {
    backEnd.answer("list_marketplace_accounts", []);
    store.update({ marketplaces: [{ id: 4, code: "pazarama", name: "Pazarama" }] });
    await loaders.loadMarketplaceAccounts(store);
    expect(store.get().marketplaceAccountForm.marketplaceId).toBe("4");
  });

  it("fill the storage form from stored image CDN settings and leave it alone without any", async () => {
    backEnd.answer("get_bunny_settings", {
      storage_zone: "zone",
      storage_region: null,
      pull_zone_url: "https://cdn.example.test",
      has_access_key: true,
    });
    store.update({ bunnyForm: { ...store.get().bunnyForm, accessKey: "typed" } });
    await loaders.loadBunnySettings(store);
    expect(store.get().bunnyForm).toEqual({
      storageZone: "zone",
      storageRegion: "",
      pullZoneUrl: "https://cdn.example.test",
      accessKey: "typed",
      hasAccessKey: true,
    });
    backEnd.answer("get_bunny_settings", null);
    await loaders.loadBunnySettings(store);
    expect(store.get().bunnyForm.storageZone).toBe("zone");
  });
});
