import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import {
  handleAttributeCategoryChange,
  handleAttributeTargetChange,
  handleSaveAttributeValueMapping,
  handleSaveCategoryMapping,
  handleSyncMarketplaceCatalog,
} from "./catalogMappingActions";
import {
  catalogMappingStore,
  initialCatalogMappingState,
  loadCatalogSources,
  setCategoryTargetValue,
  setSelectedMarketplaceId,
} from "./catalogMappingState";
import {
  initialMarketplaceAccountState,
  loadMarketplaceAccounts,
  marketplaceAccountStore,
} from "../../lib/state/marketplaceAccountState";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const store = catalogMappingStore;

const category = (id: string, isLeaf: number) => ({
  id: id.length,
  marketplace_id: 1,
  marketplace_category_id: id,
  parent_category_id: null,
  name: id,
  full_path: null,
  is_leaf: isLeaf,
  last_synced_at: null,
});
const attribute = (id: string) => ({ id: id.length, marketplace_attribute_id: id, name: id });
const value = (id: string | null, name: string) => ({
  id: name.length,
  marketplace_value_id: id,
  value_name: name,
});

/** A back end with two marketplaces; Trendyol's cache has a root and two leaves with attributes. */
function catalogBackEnd() {
  backEnd.answer("list_marketplaces", [
    { id: 1, code: "trendyol", name: "Trendyol", is_active: 1 },
    { id: 2, code: "pazarama", name: "Pazarama", is_active: 1 },
  ]);
  backEnd.answer("list_source_categories", [{ category_path: "Giyim", product_count: 2 }]);
  backEnd.answer("list_source_brands", [{ brand: "Nike", product_count: 2 }]);
  backEnd.answer("list_category_mappings", ({ marketplaceId }: Record<string, unknown>) => [{ id: marketplaceId }]);
  backEnd.answer("list_brand_mappings", []);
  backEnd.answer("list_marketplace_categories", ({ marketplaceId }: Record<string, unknown>) =>
    marketplaceId === 1 ? [category("root", 0), category("ty-1", 1), category("ty-2", 1)] : [],
  );
  backEnd.answer("list_marketplace_brands", []);
  backEnd.answer("list_marketplace_category_attributes", ({ marketplaceCategoryId }: Record<string, unknown>) =>
    marketplaceCategoryId === "ty-1"
      ? [attribute("color"), attribute("size")]
      : [attribute("size"), attribute("material")],
  );
  backEnd.answer("list_attribute_mappings", []);
  backEnd.answer("list_marketplace_attribute_values", ({ marketplaceAttributeId }: Record<string, unknown>) => [
    value(`${String(marketplaceAttributeId)}-a`, "Birinci"),
    value(null, "İkinci"),
  ]);
  backEnd.answer("list_attribute_value_mappings", ({ marketplaceAttributeId }: Record<string, unknown>) => [
    { id: 5, marketplace_attribute_id: marketplaceAttributeId },
  ]);
}

beforeEach(() => {
  backEnd = fakeBackEnd();
  store.update(initialCatalogMappingState());
  marketplaceAccountStore.update(initialMarketplaceAccountState());
});

describe("the loaders", () => {
  it("choose the first of each list, then load the first leaf's attribute lists", async () => {
    catalogBackEnd();
    await loadCatalogSources();
    expect(store.get()).toMatchObject({
      selectedMarketplaceId: "1",
      categorySourceValue: "Giyim",
      brandSourceValue: "Nike",
      categoryMappings: [{ id: 1 }],
      attributeCategoryValue: "ty-1",
      attributeTargetValue: "color",
      attributeMarketplaceValue: '{"id":"color-a","name":"Birinci"}',
      attributeValueMappings: [{ id: 5, marketplace_attribute_id: "color" }],
    });
    expect(store.get().marketplaceAttributeValues).toHaveLength(2);
  });

  it("keep what the user chose; another attribute category starts at its first attribute", async () => {
    catalogBackEnd();
    store.update({ categorySourceValue: "Ev", attributeCategoryValue: "ty-2" });
    await loadCatalogSources();
    expect(store.get()).toMatchObject({ categorySourceValue: "Ev", attributeTargetValue: "size" });

    await handleAttributeCategoryChange("ty-1");
    expect(store.get()).toMatchObject({
      attributeCategoryValue: "ty-1",
      attributeTargetValue: "color",
      attributeMarketplaceValue: '{"id":"color-a","name":"Birinci"}',
      attributeValueMappings: [{ marketplace_attribute_id: "color" }],
    });
  });

  it("keep an attribute picked while the category change before it still reads", async () => {
    catalogBackEnd();
    await loadCatalogSources();
    const attributes = backEnd.hold("list_marketplace_category_attributes");
    const categoryChange = handleAttributeCategoryChange("ty-2");
    await handleAttributeTargetChange("material");
    attributes.resolve([attribute("size"), attribute("material")]);
    await categoryChange;
    expect(store.get()).toMatchObject({
      attributeCategoryValue: "ty-2",
      attributeTargetValue: "material",
      attributeMarketplaceValue: '{"id":"material-a","name":"Birinci"}',
      attributeValueMappings: [{ marketplace_attribute_id: "material" }],
    });
  });

  it("drop the values of an attribute picked before a category change that answered first", async () => {
    catalogBackEnd();
    await loadCatalogSources();
    const values = backEnd.hold("list_marketplace_attribute_values");
    const pick = handleAttributeTargetChange("size");
    await handleAttributeCategoryChange("ty-2");
    values.resolve([value("color-a", "Siyah")]);
    await pick;
    expect(store.get()).toMatchObject({
      attributeCategoryValue: "ty-2",
      attributeTargetValue: "size",
      attributeMarketplaceValue: '{"id":"size-a","name":"Birinci"}',
    });
  });

  it("follow another marketplace and empty every list when a read fails", async () => {
    catalogBackEnd();
    await loadCatalogSources();
    setSelectedMarketplaceId("2");
    await vi.waitFor(() => expect(store.get().categoryMappings).toEqual([{ id: 2 }]));
    expect(store.get().marketplaceCategories).toEqual([]);

    backEnd.fail("list_attribute_mappings", "database error");
    setSelectedMarketplaceId("1");
    await vi.waitFor(() => expect(store.get().categoryMappings).toEqual([]));
    expect(store.get()).toMatchObject({
      marketplaceCategoryAttributes: [],
      marketplaceAttributeValues: [],
      attributeMarketplaceValue: "",
    });
  });

  it("start on the marketplace of the connected account", async () => {
    catalogBackEnd();
    const connected = (marketplaceId: number, fields: Record<string, unknown> = {}) => ({
      id: marketplaceId,
      marketplace_id: marketplaceId,
      credentials_encrypted: "local-db",
      is_active: 1,
      ...fields,
    });
    backEnd.answer("list_marketplace_accounts", [
      connected(1, { is_active: 0 }),
      connected(1, { credentials_encrypted: null }),
      connected(2),
    ]);
    // The view's loaders start the shared account read beside the source loader, which waits for it.
    void loadMarketplaceAccounts();
    await loadCatalogSources();
    expect(store.get().selectedMarketplaceId).toBe("2");
    expect(store.get().categoryMappings).toEqual([{ id: 2 }]);

    // A choice already made stays.
    setSelectedMarketplaceId("1");
    await loadCatalogSources();
    expect(store.get().selectedMarketplaceId).toBe("1");
  });

  it("empty the three source lists when one of them fails", async () => {
    catalogBackEnd();
    backEnd.fail("list_source_brands", "database error");
    await loadCatalogSources();
    expect(store.get()).toMatchObject({
      marketplaces: [],
      sourceCategories: [],
      selectedMarketplaceId: "",
      categoryMappings: [],
    });
  });
});

describe("the handlers", () => {
  it("need a chosen marketplace", async () => {
    await handleSaveCategoryMapping();
    await handleSyncMarketplaceCatalog();
    expect(backEnd.calls).toEqual([]);
    expect(store.get()).toMatchObject({
      catalogMessage: "Önce pazaryeri seçin.",
      catalogMessageIsError: true,
    });
  });

  it.each([
    ['{"id":"color-a","name":"Mavi"}', "color-a"],
    ['{"id":null,"name":"Mavi"}', null],
    ['{"name":"Mavi"}', null],
  ])("send the chosen value %s with the id %s", async (chosen, id) => {
    backEnd.answer("save_attribute_value_mapping", [{ id: 9 }]);
    store.update({
      selectedMarketplaceId: "1",
      attributeCategoryValue: "ty-1",
      attributeTargetValue: "color",
      attributeSourceValue: "Lacivert",
      attributeMarketplaceValue: chosen,
    });
    await handleSaveAttributeValueMapping();
    expect(backEnd.calls[0].args.request).toEqual({
      marketplace_id: 1,
      marketplace_category_id: "ty-1",
      marketplace_attribute_id: "color",
      source_value: "Lacivert",
      marketplace_value_id: id,
      marketplace_value_name: "Mavi",
    });
    expect(store.get()).toMatchObject({
      attributeValueMappings: [{ id: 9 }],
      attributeSourceValue: "",
      catalogMessage: "Attribute value eşleştirmesi kaydedildi.",
    });
  });

  it("keep a saved category mapping when a list load begun before the save answers later", async () => {
    catalogBackEnd();
    await loadCatalogSources();
    // Typing the target starts a load; the save is pressed before that load has answered.
    const staleList = backEnd.hold("list_category_mappings");
    setCategoryTargetValue("ty-2");
    backEnd.answer("save_category_mapping", [{ id: 7 }, { id: 1 }]);
    backEnd.answer("list_category_mappings", [{ id: 7 }, { id: 1 }]);
    await handleSaveCategoryMapping();
    staleList.resolve([{ id: 1 }]);
    await vi.waitFor(() =>
      expect(backEnd.commands().filter((command) => command === "list_category_mappings")).toHaveLength(3),
    );
    await vi.waitFor(() =>
      expect(store.get()).toMatchObject({
        categoryMappings: [{ id: 7 }, { id: 1 }],
        categoryTargetValue: "",
        catalogMessage: "Kategori eşleştirmesi kaydedildi.",
        attributeValueMappings: [{ id: 5 }],
      }),
    );
  });

  it.each(["", "{", '{"id":"x"}'])("refuse a value without a name: '%s'", async (chosen) => {
    store.update({ selectedMarketplaceId: "1", attributeMarketplaceValue: chosen });
    await handleSaveAttributeValueMapping();
    expect(backEnd.calls).toEqual([]);
    expect(store.get().catalogMessage).toBe("Önce pazaryeri attribute value seçin.");
  });

  it("refresh the cache, reload the lists and name the account when there is one", async () => {
    catalogBackEnd();
    const result = {
      marketplace_id: 1,
      marketplace_name: "Trendyol",
      adapter_code: "trendyol",
      account_id: 4,
      category_count: 3,
      brand_count: 25,
      synced_at: "2025-01-01T00:00:00+00:00",
    };
    backEnd.answer("sync_marketplace_catalog", result);
    store.update({ selectedMarketplaceId: "1" });
    await handleSyncMarketplaceCatalog();
    expect(store.get()).toMatchObject({
      catalogMessage:
        "Trendyol katalog cache güncellendi: 3 kategori, 25 marka. Adapter: trendyol, hesap #4.",
      catalogMessageIsError: false,
      isSyncingCatalog: false,
      attributeCategoryValue: "ty-1",
    });

    backEnd.answer("sync_marketplace_catalog", { ...result, account_id: null });
    await handleSyncMarketplaceCatalog();
    expect(store.get().catalogMessage).toBe(
      "Trendyol katalog cache güncellendi: 3 kategori, 25 marka. Adapter: trendyol.",
    );

    backEnd.fail("sync_marketplace_catalog", "Aktif hesap yok");
    await handleSyncMarketplaceCatalog();
    expect(store.get()).toMatchObject({
      catalogMessage: "Aktif hesap yok",
      catalogMessageIsError: true,
      isSyncingCatalog: false,
    });
  });
});
