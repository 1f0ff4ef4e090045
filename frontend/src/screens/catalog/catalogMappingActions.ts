// The catalog mapping screen's handlers. Each save and the cache refresh clears the message line,
// needs a chosen marketplace, and shows either its fixed success text or the command's error text
// as it came; a save keeps every selection and clears only its own typed field.
import { errorText } from "../../lib/inputError";
import { invokeCommand } from "../../lib/ipc";
import { attempt } from "../../lib/loading";
import {
  chosenMarketplaceId,
  decodeMarketplaceValue,
  MESSAGES,
  syncMessage,
} from "./catalogMappingModel";
import {
  ATTRIBUTE_FORM_LOADS,
  type CatalogMappingState,
  catalogMappingStore,
  EMPTY_ATTRIBUTE_LISTS,
  EMPTY_VALUE_LISTS,
  loadCatalogMappings,
  noteMappingSave,
  readAttributeLists,
  readValueLists,
} from "./catalogMappingState";

const store = catalogMappingStore;

function showMessage(catalogMessage: string, catalogMessageIsError = false): void {
  store.update({ catalogMessage, catalogMessageIsError });
}

/** Runs one save or refresh for the chosen marketplace, reporting its failure in the line. */
async function forMarketplace(work: (marketplaceId: number) => Promise<void>): Promise<void> {
  store.update({ catalogMessage: null, catalogMessageIsError: false });
  const marketplaceId = chosenMarketplaceId(store.get().selectedMarketplaceId);
  if (marketplaceId === null) {
    showMessage(MESSAGES.noMarketplace, true);
    return;
  }
  try {
    await work(marketplaceId);
  } catch (error) {
    showMessage(errorText(error), true);
  }
}

/** Keeps a save's answer (the refreshed list of its kind) with its success text. */
function saved(change: Partial<CatalogMappingState>, message: string): void {
  noteMappingSave();
  store.update({ ...change, catalogMessage: message, catalogMessageIsError: false });
}

export function handleSaveCategoryMapping(): Promise<void> {
  return forMarketplace(async (marketplaceId) => {
    const { categorySourceValue, categoryTargetValue } = store.get();
    const categoryMappings = await invokeCommand("save_category_mapping", {
      request: {
        marketplace_id: marketplaceId,
        source_category_path: categorySourceValue,
        marketplace_category_id: categoryTargetValue,
      },
    });
    saved({ categoryMappings, categoryTargetValue: "" }, MESSAGES.categorySaved);
  });
}

export function handleSaveBrandMapping(): Promise<void> {
  return forMarketplace(async (marketplaceId) => {
    const { brandSourceValue, brandTargetValue } = store.get();
    const brandMappings = await invokeCommand("save_brand_mapping", {
      request: {
        marketplace_id: marketplaceId,
        source_brand: brandSourceValue,
        marketplace_brand_id: brandTargetValue,
      },
    });
    saved({ brandMappings, brandTargetValue: "" }, MESSAGES.brandSaved);
  });
}

export function handleSaveAttributeMapping(): Promise<void> {
  return forMarketplace(async (marketplaceId) => {
    const { attributeCategoryValue, attributeSourceField, attributeTargetValue } = store.get();
    const attributeMappings = await invokeCommand("save_attribute_mapping", {
      request: {
        marketplace_id: marketplaceId,
        marketplace_category_id: attributeCategoryValue,
        source_field: attributeSourceField,
        marketplace_attribute_id: attributeTargetValue,
      },
    });
    saved({ attributeMappings }, MESSAGES.attributeSaved);
  });
}

export function handleSaveAttributeValueMapping(): Promise<void> {
  return forMarketplace(async (marketplaceId) => {
    const state = store.get();
    const value = decodeMarketplaceValue(state.attributeMarketplaceValue);
    if (value.name === "") {
      showMessage(MESSAGES.noValue, true);
      return;
    }
    const attributeValueMappings = await invokeCommand("save_attribute_value_mapping", {
      request: {
        marketplace_id: marketplaceId,
        marketplace_category_id: state.attributeCategoryValue,
        marketplace_attribute_id: state.attributeTargetValue,
        source_value: state.attributeSourceValue,
        marketplace_value_id: value.id,
        marketplace_value_name: value.name,
      },
    });
    saved({ attributeValueMappings, attributeSourceValue: "" }, MESSAGES.valueSaved);
  });
}

/**
 * Another attribute category: its attributes and attribute mappings, its first attribute selected
 * with that attribute's values and value mappings. The mapping loader follows the change.
 */
export async function handleAttributeCategoryChange(categoryId: string): Promise<void> {
  store.update({ attributeCategoryValue: categoryId });
  const isCurrent = store.begin(ATTRIBUTE_FORM_LOADS);
  const marketplaceId = chosenMarketplaceId(store.get().selectedMarketplaceId);
  if (marketplaceId === null || categoryId === "") {
    store.update(EMPTY_ATTRIBUTE_LISTS);
  } else {
    const result = await attempt(() => readAttributeLists(marketplaceId, categoryId, ""));
    if (isCurrent()) store.update(result.ok ? result.value : EMPTY_ATTRIBUTE_LISTS);
  }
  await loadCatalogMappings();
}

/** Another attribute: its values (the first chosen) and its value mappings. */
export async function handleAttributeTargetChange(attributeId: string): Promise<void> {
  store.update({ attributeTargetValue: attributeId });
  const isCurrent = store.begin(ATTRIBUTE_FORM_LOADS);
  const { selectedMarketplaceId, attributeCategoryValue } = store.get();
  const marketplaceId = chosenMarketplaceId(selectedMarketplaceId);
  if (marketplaceId === null || attributeId === "") {
    store.update(EMPTY_VALUE_LISTS);
    return;
  }
  const result = await attempt(() =>
    readValueLists(marketplaceId, attributeCategoryValue, attributeId),
  );
  if (isCurrent()) store.update(result.ok ? result.value : EMPTY_VALUE_LISTS);
}

/** Refreshes the chosen marketplace's cached catalog, then every list that shows it. */
export function handleSyncMarketplaceCatalog(): Promise<void> {
  return forMarketplace(async (marketplaceId) => {
    store.update({ isSyncingCatalog: true });
    try {
      const result = await invokeCommand("sync_marketplace_catalog", { marketplaceId });
      await loadCatalogMappings();
      showMessage(syncMessage(result));
    } finally {
      store.update({ isSyncingCatalog: false });
    }
  });
}
