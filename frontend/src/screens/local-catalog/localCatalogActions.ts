// The handlers of the dictionary pages (brands, categories, options). Each handler clears the
// shared message line, holds its busy flag while its command runs, and shows either its fixed
// success text or the command's error text as it came. A rename or delete changes the products
// that point at the entry, so the pool's list is read again with its current filters; that loader
// reports its own failure, so it is silent here.
import { invokeCommand } from "../../lib/ipc";
import { failure, info } from "../../lib/notice";
import type { LocalCatalogSyncResult } from "../../lib/records/catalog";
import { type LocalCatalogState, loadLocalCatalog, localCatalogStore } from "../../lib/state/localCatalogState";
import { loadProducts } from "../../lib/state/productListState";
import { loadCatalogSources } from "../catalog";
import {
  brandSyncMessage,
  categorySyncMessage,
  MESSAGES,
  optionIdForValue,
  parentIdOrNull,
} from "./localCatalogModel";

type BusyFlag = "isSavingLocalCatalog" | "isSyncingTrendyolCategories" | "isSyncingTrendyolBrands";

const store = localCatalogStore;

async function runAction(flag: BusyFlag, work: () => Promise<void>): Promise<void> {
  store.update({ localCatalogMessage: null, [flag]: true });
  try {
    await work();
  } catch (error) {
    store.update({ localCatalogMessage: failure(error) });
  } finally {
    store.update({ [flag]: false });
  }
}

/** Keeps what a writing command answered (the refreshed list of its kind) with its success text. */
function save(change: Partial<LocalCatalogState>, message: string): void {
  store.update({ ...change, localCatalogMessage: info(message) });
}

export function handleSaveLocalBrand(): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const localBrands = await invokeCommand("save_local_brand", {
      request: { name: store.get().localBrandName },
    });
    save({ localBrands, localBrandName: "" }, MESSAGES.brandSaved);
  });
}

export function handleUpdateLocalBrand(id: number, name: string): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const localBrands = await invokeCommand("update_local_brand", { request: { id, name } });
    save({ localBrands }, MESSAGES.brandUpdated);
    await loadProducts();
  });
}

export function handleDeleteLocalBrand(id: number): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const localBrands = await invokeCommand("delete_local_brand", { request: { id } });
    save({ localBrands }, MESSAGES.brandDeleted);
    await loadProducts();
  });
}

export function handleSaveLocalCategory(): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const { localCategoryParentId, localCategoryName } = store.get();
    const localCategories = await invokeCommand("save_local_category", {
      request: { parent_id: parentIdOrNull(localCategoryParentId), name: localCategoryName },
    });
    save(
      { localCategories, localCategoryName: "", localCategoryParentId: "" },
      MESSAGES.categorySaved,
    );
  });
}

export function handleUpdateLocalCategory(
  id: number,
  parentId: number | null,
  name: string,
): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const localCategories = await invokeCommand("update_local_category", {
      request: { id, parent_id: parentId, name },
    });
    save({ localCategories }, MESSAGES.categoryUpdated);
    await loadProducts();
  });
}

export function handleDeleteLocalCategory(id: number): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const localCategories = await invokeCommand("delete_local_category", { request: { id } });
    save({ localCategories }, MESSAGES.categoryDeleted);
    await loadProducts();
  });
}

export function handleSaveLocalOption(): Promise<void> {
  return runAction("isSavingLocalCatalog", async () => {
    const localOptions = await invokeCommand("save_local_option", {
      request: { name: store.get().localOptionName },
    });
    save({ localOptions, localOptionName: "" }, MESSAGES.optionSaved);
  });
}

export async function handleSaveLocalOptionValue(): Promise<void> {
  const { localOptionValueOptionId, localOptions, localOptionValueName } = store.get();
  const optionId = optionIdForValue(localOptionValueOptionId, localOptions);
  if (optionId === null) {
    store.update({ localCatalogMessage: failure(MESSAGES.noOption) });
    return;
  }
  await runAction("isSavingLocalCatalog", async () => {
    // The save answers only its own option's values; the page lists every option's values and
    // each option's count, so both lists are read again.
    await invokeCommand("save_local_option_value", {
      request: { option_id: optionId, value: localOptionValueName },
    });
    const [localOptions, localOptionValues] = await Promise.all([
      invokeCommand("list_local_options"),
      invokeCommand("list_local_option_values", { optionId: null }),
    ]);
    save({ localOptions, localOptionValues, localOptionValueName: "" }, MESSAGES.optionValueSaved);
  });
}

async function pullFromTrendyol(
  command: "sync_trendyol_categories_to_local" | "sync_trendyol_brands_to_local",
  message: (result: LocalCatalogSyncResult) => string,
): Promise<void> {
  const result = await invokeCommand(command);
  await loadLocalCatalog();
  await loadCatalogSources();
  store.update({ localCatalogMessage: info(message(result)) });
}

export function handleSyncTrendyolCategoriesToLocal(): Promise<void> {
  return runAction("isSyncingTrendyolCategories", () =>
    pullFromTrendyol("sync_trendyol_categories_to_local", categorySyncMessage),
  );
}

export function handleSyncTrendyolBrandsToLocal(): Promise<void> {
  return runAction("isSyncingTrendyolBrands", () =>
    pullFromTrendyol("sync_trendyol_brands_to_local", brandSyncMessage),
  );
}
