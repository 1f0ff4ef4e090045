import { beforeEach, describe, expect, it, vi } from "vitest";
import { type FakeBackEnd, fakeBackEnd } from "../../../test/fakeBackEnd";
import { initialProductListState, productListStore } from "../../lib/state/productListState";
import {
  handleDeleteLocalBrand,
  handleDeleteLocalCategory,
  handleSaveLocalBrand,
  handleSaveLocalCategory,
  handleSaveLocalOption,
  handleSaveLocalOptionValue,
  handleSyncTrendyolBrandsToLocal,
  handleSyncTrendyolCategoriesToLocal,
  handleUpdateLocalBrand,
  handleUpdateLocalCategory,
} from "./localCatalogActions";
import { initialLocalCatalogState, type LocalCatalogState, localCatalogStore } from "../../lib/state/localCatalogState";
import { failure, info } from "../../lib/notice";

vi.mock("../../lib/ipc");

let backEnd: FakeBackEnd;
const store = localCatalogStore;

const oldBrands = [{ id: 1, name: "Eski", product_count: 2 }];
const oldCategories = [
  { id: 4, parent_id: null, name: "Eski", full_path: "Eski", product_count: 0 },
];
const renk = { id: 7, name: "Renk", value_count: 1 };
const beden = { id: 8, name: "Beden", value_count: 0 };

const drafts: Partial<LocalCatalogState> = {
  localBrandName: " Nike ",
  localCategoryName: "Telefon",
  localCategoryParentId: "12",
  localOptionName: "Materyal",
  localOptionValueOptionId: "",
  localOptionValueName: "Siyah",
};

beforeEach(() => {
  backEnd = fakeBackEnd();
  productListStore.update(initialProductListState());
  store.update({
    ...initialLocalCatalogState(),
    ...drafts,
    localBrands: oldBrands,
    localCategories: oldCategories,
    localOptions: [renk, beden],
    localCatalogMessage: info("önceki mesaj"),
  });
});

const NEW_LIST = [{ id: 99 }];

describe("a save, update or delete of the dictionary", () => {
  const cases: Array<{
    name: string;
    run: () => Promise<void>;
    command: string;
    request: Record<string, unknown>;
    after: Record<string, unknown>;
    reloadsProducts: boolean;
  }> = [
    {
      name: "brand save",
      run: () => handleSaveLocalBrand(),
      command: "save_local_brand",
      request: { name: " Nike " },
      after: {
        localBrands: NEW_LIST,
        localBrandName: "",
        localCatalogMessage: info("Marka kaydedildi."),
      },
      reloadsProducts: false,
    },
    {
      name: "brand rename",
      run: () => handleUpdateLocalBrand(1, "  Yeni "),
      command: "update_local_brand",
      request: { id: 1, name: "  Yeni " },
      after: {
        localBrands: NEW_LIST,
        localBrandName: " Nike ",
        localCatalogMessage: info("Marka güncellendi."),
      },
      reloadsProducts: true,
    },
    {
      name: "brand delete",
      run: () => handleDeleteLocalBrand(1),
      command: "delete_local_brand",
      request: { id: 1 },
      after: { localBrands: NEW_LIST, localCatalogMessage: info("Marka silindi.") },
      reloadsProducts: true,
    },
    {
      name: "category save under a parent",
      run: () => handleSaveLocalCategory(),
      command: "save_local_category",
      request: { parent_id: 12, name: "Telefon" },
      after: {
        localCategories: NEW_LIST,
        localCategoryName: "",
        localCategoryParentId: "",
        localCatalogMessage: info("Kategori kaydedildi."),
      },
      reloadsProducts: false,
    },
    {
      name: "category move to the top level",
      run: () => handleUpdateLocalCategory(4, null, "Yeni"),
      command: "update_local_category",
      request: { id: 4, parent_id: null, name: "Yeni" },
      after: { localCategories: NEW_LIST, localCatalogMessage: info("Kategori güncellendi.") },
      reloadsProducts: true,
    },
    {
      name: "category delete",
      run: () => handleDeleteLocalCategory(4),
      command: "delete_local_category",
      request: { id: 4 },
      after: { localCategories: NEW_LIST, localCatalogMessage: info("Kategori silindi.") },
      reloadsProducts: true,
    },
    {
      name: "option save",
      run: () => handleSaveLocalOption(),
      command: "save_local_option",
      request: { name: "Materyal" },
      after: {
        localOptions: NEW_LIST,
        localOptionName: "",
        localCatalogMessage: info("Seçenek kaydedildi."),
      },
      reloadsProducts: false,
    },
  ];

  it.each(cases)("$name sends its request and takes the answer as the list", async (example) => {
    backEnd.answer(example.command, NEW_LIST);
    backEnd.answer("list_products", []);
    const held = backEnd.hold(example.command);
    const running = example.run();
    expect(store.get()).toMatchObject({ localCatalogMessage: null, isSavingLocalCatalog: true });
    held.resolve(NEW_LIST);
    await running;
    expect(backEnd.calls[0]).toEqual({
      command: example.command,
      args: { request: example.request },
    });
    expect(store.get()).toMatchObject({ ...example.after, isSavingLocalCatalog: false });
    expect(backEnd.commands().includes("list_products")).toBe(example.reloadsProducts);
  });

  it.each(cases)("$name shows the refusal and keeps lists and drafts", async (example) => {
    backEnd.fail(example.command, "Marka adı bos olamaz.");
    const before = store.get();
    await example.run();
    expect(store.get()).toEqual({
      ...before,
      localCatalogMessage: failure("Marka adı bos olamaz."),
      isSavingLocalCatalog: false,
    });
    expect(backEnd.commands()).toEqual([example.command]);
  });

  it("a category save without a parent sends a null parent", async () => {
    store.update({ localCategoryParentId: "" });
    backEnd.answer("save_local_category", NEW_LIST);
    await handleSaveLocalCategory();
    expect(backEnd.calls[0].args).toEqual({ request: { parent_id: null, name: "Telefon" } });
  });

  it("a failing product reload after a rename stays silent", async () => {
    backEnd.answer("update_local_brand", NEW_LIST);
    await handleUpdateLocalBrand(1, "Yeni");
    expect(store.get()).toMatchObject({ localCatalogMessage: info("Marka güncellendi.") });
    expect(productListStore.get().products).toEqual([]);
  });
});

describe("saving an option value", () => {
  const values = [{ id: 3, option_id: 7, value: "Siyah" }];

  it.each([
    { chosen: "", optionId: 7 },
    { chosen: "8", optionId: 8 },
  ])("goes under option $optionId when the choice is '$chosen', then reads both lists", async ({
    chosen,
    optionId,
  }) => {
    store.update({ localOptionValueOptionId: chosen });
    backEnd.answer("save_local_option_value", values);
    backEnd.answer("list_local_options", [renk]);
    backEnd.answer("list_local_option_values", values);
    await handleSaveLocalOptionValue();
    expect(backEnd.calls).toEqual([
      {
        command: "save_local_option_value",
        args: { request: { option_id: optionId, value: "Siyah" } },
      },
      { command: "list_local_options", args: {} },
      { command: "list_local_option_values", args: { optionId: null } },
    ]);
    expect(store.get()).toMatchObject({
      localOptions: [renk],
      localOptionValues: values,
      localOptionValueName: "",
      localOptionValueOptionId: chosen,
      localCatalogMessage: info("Seçenek değeri kaydedildi."),
      isSavingLocalCatalog: false,
    });
  });

  it("stops without a call when there is no option", async () => {
    store.update({ localOptions: [] });
    await handleSaveLocalOptionValue();
    expect(backEnd.calls).toEqual([]);
    expect(store.get()).toMatchObject({
      localCatalogMessage: failure("Önce seçenek ekleyin."),
      localOptionValueName: "Siyah",
      isSavingLocalCatalog: false,
    });
  });

  it("keeps the typed value when the option is refused", async () => {
    backEnd.fail("save_local_option_value", "Seçenek bulunamadı.");
    await handleSaveLocalOptionValue();
    expect(backEnd.commands()).toEqual(["save_local_option_value"]);
    expect(store.get()).toMatchObject({
      localCatalogMessage: failure("Seçenek bulunamadı."),
      localOptionValueName: "Siyah",
    });
  });
});

describe("pulling Trendyol's catalog into the dictionary", () => {
  const pulls = [
    {
      name: "categories",
      run: () => handleSyncTrendyolCategoriesToLocal(),
      command: "sync_trendyol_categories_to_local",
      flag: "isSyncingTrendyolCategories" as const,
      message: "Trendyol üzerinden 1520 kategori güncellendi.",
    },
    {
      name: "brands",
      run: () => handleSyncTrendyolBrandsToLocal(),
      command: "sync_trendyol_brands_to_local",
      flag: "isSyncingTrendyolBrands" as const,
      message: "Trendyol üzerinden 310 marka güncellendi.",
    },
  ];

  it.each(pulls)("$name: reloads the dictionary and the mapping sources, then reports", async (pull) => {
    const result = {
      marketplace_id: 1,
      marketplace_name: "Trendyol",
      category_count: 1520,
      brand_count: 310,
      synced_at: "2025-03-07T05:04:00+00:00",
    };
    const held = backEnd.hold(pull.command);
    backEnd.answer("list_local_categories", []);
    backEnd.answer("list_local_options", []);
    backEnd.answer("list_local_option_values", []);
    backEnd.answer("list_local_brands", NEW_LIST);
    const running = pull.run();
    expect(store.get()).toMatchObject({ [pull.flag]: true, isSavingLocalCatalog: false });
    held.resolve(result);
    await running;
    expect(backEnd.calls[0]).toEqual({ command: pull.command, args: {} });
    expect(backEnd.commands().slice(1, 5).sort()).toEqual([
      "list_local_brands",
      "list_local_categories",
      "list_local_option_values",
      "list_local_options",
    ]);
    expect(backEnd.commands().slice(5).sort()).toEqual([
      "list_marketplaces",
      "list_source_brands",
      "list_source_categories",
    ]);
    expect(store.get()).toMatchObject({
      localBrands: NEW_LIST,
      localCatalogMessage: info(pull.message),
      [pull.flag]: false,
    });
  });

  it.each(pulls)("$name: shows the back end's refusal and reloads nothing", async (pull) => {
    backEnd.fail(pull.command, "Aktif Trendyol hesabı bulunamadı.");
    await pull.run();
    expect(backEnd.commands()).toEqual([pull.command]);
    expect(store.get()).toMatchObject({
      localBrands: oldBrands,
      localCatalogMessage: failure("Aktif Trendyol hesabı bulunamadı."),
      [pull.flag]: false,
    });
  });
});
