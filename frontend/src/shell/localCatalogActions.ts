// The frame's handlers of the dictionary pages (brands, categories, options) and the pages' share
// of the frame's state. Each handler clears the shared message line, holds its busy flag while its
// command runs, and shows either its fixed success text or the command's error text as it came.
// A rename or delete changes the products that point at the entry, so the pool's list is read again
// with its current filters; that loader reports its own failure, so it is silent here.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import type { LocalCatalogFrame } from "../screens/local-catalog/localCatalogFrame";
import {
  brandSyncMessage,
  categorySyncMessage,
  MESSAGES,
  optionIdForValue,
  parentIdOrNull,
} from "../screens/local-catalog/localCatalogModel";
import type {
  LocalBrandDto,
  LocalCatalogSyncResult,
  LocalCategoryDto,
  LocalOptionDto,
  LocalOptionValueDto,
} from "../screens/local-catalog/localCatalogRecords";
import type { FrameState, FrameStore } from "./frameState";
import { loadCatalogDictionaries, loadLocalCatalog, loadProducts } from "./loaders";
import type { RecordOf } from "./records";

type BusyFlag = "isSavingLocalCatalog" | "isSyncingTrendyolCategories" | "isSyncingTrendyolBrands";

async function runAction(
  store: FrameStore,
  flag: BusyFlag,
  work: () => Promise<void>,
): Promise<void> {
  store.update({ localCatalogMessage: null, [flag]: true } as Partial<FrameState>);
  try {
    await work();
  } catch (error) {
    store.update({ localCatalogMessage: errorText(error) });
  } finally {
    store.update({ [flag]: false } as Partial<FrameState>);
  }
}

/** The writing commands answer the refreshed list of their kind. */
function saveList(command: string, request: Record<string, unknown>): Promise<RecordOf[]> {
  return invokeCommand<RecordOf[]>(command, { request });
}

export function handleSaveLocalBrand(store: FrameStore): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const localBrands = await saveList("save_local_brand", {
      name: store.get().localBrandName,
    });
    store.update({
      localBrands,
      localBrandName: "",
      localCatalogMessage: MESSAGES.brandSaved,
    });
  });
}

export function handleUpdateLocalBrand(
  store: FrameStore,
  id: number,
  name: string,
): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const localBrands = await saveList("update_local_brand", { id, name });
    store.update({
      localBrands,
      localCatalogMessage: MESSAGES.brandUpdated,
    });
    await loadProducts(store);
  });
}

export function handleDeleteLocalBrand(store: FrameStore, id: number): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const localBrands = await saveList("delete_local_brand", { id });
    store.update({
      localBrands,
      localCatalogMessage: MESSAGES.brandDeleted,
    });
    await loadProducts(store);
  });
}

export function handleSaveLocalCategory(store: FrameStore): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const { localCategoryParentId, localCategoryName } = store.get();
    const localCategories = await saveList("save_local_category", {
      parent_id: parentIdOrNull(localCategoryParentId),
      name: localCategoryName,
    });
    store.update({
      localCategories,
      localCategoryName: "",
      localCategoryParentId: "",
      localCatalogMessage: MESSAGES.categorySaved,
    });
  });
}

export function handleUpdateLocalCategory(
  store: FrameStore,
  id: number,
  parentId: number | null,
  name: string,
): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const localCategories = await saveList("update_local_category", {
      id,
      parent_id: parentId,
      name,
    });
    store.update({
      localCategories,
      localCatalogMessage: MESSAGES.categoryUpdated,
    });
    await loadProducts(store);
  });
}

export function handleDeleteLocalCategory(store: FrameStore, id: number): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const localCategories = await saveList("delete_local_category", { id });
    store.update({
      localCategories,
      localCatalogMessage: MESSAGES.categoryDeleted,
    });
    await loadProducts(store);
  });
}

export function handleSaveLocalOption(store: FrameStore): Promise<void> {
  return runAction(store, "isSavingLocalCatalog", async () => {
    const localOptions = await saveList("save_local_option", {
      name: store.get().localOptionName,
    });
    store.update({
      localOptions,
      localOptionName: "",
      localCatalogMessage: MESSAGES.optionSaved,
    });
  });
}

export async function handleSaveLocalOptionValue(store: FrameStore): Promise<void> {
  const { localOptionValueOptionId, localOptions, localOptionValueName } = store.get();
  const options = localOptions as unknown as LocalOptionDto[];
  const optionId = optionIdForValue(localOptionValueOptionId, options);
  if (optionId === null) {
    store.update({ localCatalogMessage: MESSAGES.noOption });
    return;
  }
  await runAction(store, "isSavingLocalCatalog", async () => {
    // The save answers only its own option's values; the page lists every option's values and
    // each option's count, so both lists are read again.
    await saveList("save_local_option_value", {
      option_id: optionId,
      value: localOptionValueName,
    });
    const [localOptions, localOptionValues] = await Promise.all([
      invokeCommand<RecordOf[]>("list_local_options"),
      invokeCommand<RecordOf[]>("list_local_option_values", { optionId: null }),
    ]);
    store.update({
      localOptions,
      localOptionValues,
      localOptionValueName: "",
      localCatalogMessage: MESSAGES.optionValueSaved,
    });
  });
}

async function pullFromTrendyol(
  store: FrameStore,
  command: string,
  message: (result: LocalCatalogSyncResult) => string,
): Promise<void> {
  const result = await invokeCommand<LocalCatalogSyncResult>(command);
  await loadLocalCatalog(store);
  await loadCatalogDictionaries(store);
  store.update({ localCatalogMessage: message(result) });
}

export function handleSyncTrendyolCategoriesToLocal(store: FrameStore): Promise<void> {
  return runAction(store, "isSyncingTrendyolCategories", () =>
    pullFromTrendyol(store, "sync_trendyol_categories_to_local", categorySyncMessage),
  );
}

export function handleSyncTrendyolBrandsToLocal(store: FrameStore): Promise<void> {
  return runAction(store, "isSyncingTrendyolBrands", () =>
    pullFromTrendyol(store, "sync_trendyol_brands_to_local", brandSyncMessage),
  );
}

export function localCatalogProps(state: FrameState, store: FrameStore): LocalCatalogFrame {
  return {
    localBrands: state.localBrands as unknown as LocalBrandDto[],
    localCategories: state.localCategories as unknown as LocalCategoryDto[],
    localOptions: state.localOptions as unknown as LocalOptionDto[],
    localOptionValues: state.localOptionValues as unknown as LocalOptionValueDto[],
    localBrandName: state.localBrandName,
    localCategoryName: state.localCategoryName,
    localCategoryParentId: state.localCategoryParentId,
    localOptionName: state.localOptionName,
    localOptionValueOptionId: state.localOptionValueOptionId,
    localOptionValueName: state.localOptionValueName,
    localCatalogMessage: state.localCatalogMessage,
    isSavingLocalCatalog: state.isSavingLocalCatalog,
    isSyncingTrendyolCategories: state.isSyncingTrendyolCategories,
    isSyncingTrendyolBrands: state.isSyncingTrendyolBrands,
    setLocalBrandName: (localBrandName) => store.update({ localBrandName }),
    setLocalCategoryName: (localCategoryName) => store.update({ localCategoryName }),
    setLocalCategoryParentId: (localCategoryParentId) => store.update({ localCategoryParentId }),
    setLocalOptionName: (localOptionName) => store.update({ localOptionName }),
    setLocalOptionValueName: (localOptionValueName) => store.update({ localOptionValueName }),
    setLocalOptionValueOptionId: (localOptionValueOptionId) =>
      store.update({ localOptionValueOptionId }),
    refreshLocalCatalogs: () => loadLocalCatalog(store),
    handleSaveLocalBrand: () => handleSaveLocalBrand(store),
    handleSaveLocalCategory: () => handleSaveLocalCategory(store),
    handleSaveLocalOption: () => handleSaveLocalOption(store),
    handleSaveLocalOptionValue: () => handleSaveLocalOptionValue(store),
    handleUpdateLocalBrand: (id, name) => handleUpdateLocalBrand(store, id, name),
    handleDeleteLocalBrand: (id) => handleDeleteLocalBrand(store, id),
    handleUpdateLocalCategory: (id, parentId, name) =>
      handleUpdateLocalCategory(store, id, parentId, name),
    handleDeleteLocalCategory: (id) => handleDeleteLocalCategory(store, id),
    handleSyncTrendyolCategoriesToLocal: () => handleSyncTrendyolCategoriesToLocal(store),
    handleSyncTrendyolBrandsToLocal: () => handleSyncTrendyolBrandsToLocal(store),
  };
}
