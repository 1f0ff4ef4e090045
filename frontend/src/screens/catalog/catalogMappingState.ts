// The catalog mapping screen's lists, selections, form fields, message line and busy flag, and its
// two loaders: the source loader (marketplaces and the product pool's source texts) and the mapping
// loader (everything that depends on the chosen marketplace). Selections and fields outlive leaving
// the view; a change of the running profile starts them over.
import { attempt, listAnswer } from "../../lib/loading";
import type {
  AttributeMappingDto,
  AttributeValueMappingDto,
  BrandMappingDto,
  CategoryMappingDto,
  MarketplaceAttributeValueDto,
  MarketplaceBrandDto,
  MarketplaceCategoryAttributeDto,
  MarketplaceCategoryDto,
  MarketplaceDto,
  SourceBrandDto,
  SourceCategoryDto,
} from "../../lib/records/catalog";
import { settledMarketplaceAccounts } from "../../lib/state/marketplaceAccountState";
import { createStore } from "../../lib/store";
import {
  attributeCategoryFor,
  chosenAttribute,
  encodeMarketplaceValue,
  marketplaceForLists,
  startingMarketplace,
} from "./catalogMappingModel";

export interface CatalogMappingState {
  marketplaces: MarketplaceDto[];
  sourceCategories: SourceCategoryDto[];
  sourceBrands: SourceBrandDto[];
  /** The chosen marketplace's id as text. */
  selectedMarketplaceId: string;
  categoryMappings: CategoryMappingDto[];
  brandMappings: BrandMappingDto[];
  marketplaceCategories: MarketplaceCategoryDto[];
  marketplaceBrands: MarketplaceBrandDto[];
  /** The cached attributes of the attribute category. */
  marketplaceCategoryAttributes: MarketplaceCategoryAttributeDto[];
  /** The cached values of the selected attribute. */
  marketplaceAttributeValues: MarketplaceAttributeValueDto[];
  attributeMappings: AttributeMappingDto[];
  attributeValueMappings: AttributeValueMappingDto[];
  categorySourceValue: string;
  /** Typed, or picked from the cached categories. */
  categoryTargetValue: string;
  brandSourceValue: string;
  brandTargetValue: string;
  /** The marketplace category of the attribute forms. */
  attributeCategoryValue: string;
  attributeSourceField: string;
  /** The selected marketplace attribute's id. */
  attributeTargetValue: string;
  attributeSourceValue: string;
  /** The chosen value as the JSON text of {id, name}. */
  attributeMarketplaceValue: string;
  catalogMessage: string | null;
  /** Whether the message line reports a failure. */
  catalogMessageIsError: boolean;
  isSyncingCatalog: boolean;
}

export function initialCatalogMappingState(): CatalogMappingState {
  return {
    marketplaces: [],
    sourceCategories: [],
    sourceBrands: [],
    selectedMarketplaceId: "",
    categoryMappings: [],
    brandMappings: [],
    marketplaceCategories: [],
    marketplaceBrands: [],
    marketplaceCategoryAttributes: [],
    marketplaceAttributeValues: [],
    attributeMappings: [],
    attributeValueMappings: [],
    categorySourceValue: "",
    categoryTargetValue: "",
    brandSourceValue: "",
    brandTargetValue: "",
    attributeCategoryValue: "",
    attributeSourceField: "option_1_value",
    attributeTargetValue: "",
    attributeSourceValue: "",
    attributeMarketplaceValue: "",
    catalogMessage: null,
    catalogMessageIsError: false,
    isSyncingCatalog: false,
  };
}

export const catalogMappingStore = createStore(initialCatalogMappingState());

const store = catalogMappingStore;

export function resetCatalogMapping(): void {
  store.update(initialCatalogMappingState());
}

/** The lists of the attribute forms: one attribute's values and value mappings. */
type ValueLists = Pick<
  CatalogMappingState,
  "marketplaceAttributeValues" | "attributeValueMappings" | "attributeMarketplaceValue"
>;

/** The lists of the attribute forms for one category and its selected attribute. */
type AttributeLists = ValueLists &
  Pick<
    CatalogMappingState,
    "marketplaceCategoryAttributes" | "attributeMappings" | "attributeTargetValue"
  >;

export const EMPTY_VALUE_LISTS: ValueLists = {
  marketplaceAttributeValues: [],
  attributeValueMappings: [],
  attributeMarketplaceValue: "",
};

export const EMPTY_ATTRIBUTE_LISTS: AttributeLists = {
  ...EMPTY_VALUE_LISTS,
  marketplaceCategoryAttributes: [],
  attributeMappings: [],
  attributeTargetValue: "",
};

/** The attribute's values and value mappings, the first value chosen. */
export async function readValueLists(
  marketplaceId: number,
  categoryId: string,
  attributeId: string,
): Promise<ValueLists> {
  if (attributeId === "") return EMPTY_VALUE_LISTS;
  const [values, valueMappings] = await Promise.all([
    listAnswer("list_marketplace_attribute_values", {
      marketplaceId,
      marketplaceAttributeId: attributeId,
    }),
    listAnswer("list_attribute_value_mappings", {
      marketplaceId,
      marketplaceCategoryId: categoryId,
      marketplaceAttributeId: attributeId,
    }),
  ]);
  return {
    marketplaceAttributeValues: values,
    attributeValueMappings: valueMappings,
    attributeMarketplaceValue: values[0] ? encodeMarketplaceValue(values[0]) : "",
  };
}

/**
 * The category's attributes and attribute mappings, then the lists of its selected attribute: the
 * one given when the category still has it, else its first.
 */
export async function readAttributeLists(
  marketplaceId: number,
  categoryId: string,
  keptAttribute: string,
): Promise<AttributeLists> {
  if (categoryId === "") return EMPTY_ATTRIBUTE_LISTS;
  const [attributes, attributeMappings] = await Promise.all([
    listAnswer("list_marketplace_category_attributes", {
      marketplaceId,
      marketplaceCategoryId: categoryId,
    }),
    listAnswer("list_attribute_mappings", { marketplaceId, marketplaceCategoryId: categoryId }),
  ]);
  const attributeTargetValue = chosenAttribute(attributes, keptAttribute);
  return {
    marketplaceCategoryAttributes: attributes,
    attributeMappings,
    attributeTargetValue,
    ...(await readValueLists(marketplaceId, categoryId, attributeTargetValue)),
  };
}

/**
 * The attribute forms' category, attribute and lists are read by three loaders: a change of the
 * attribute category, a pick of an attribute, and the mapping loader. They share one sequence, so
 * only the one begun last writes them: an overtaken answer never puts back an attribute the user
 * has left, nor pairs an attribute with another one's values.
 */
export const ATTRIBUTE_FORM_LOADS = "attribute-form";

type AttributeForm = AttributeLists & Pick<CatalogMappingState, "attributeCategoryValue">;

function withoutAttributeForm<T extends AttributeForm>(lists: T): Omit<T, keyof AttributeForm> {
  const {
    attributeCategoryValue: _category,
    marketplaceCategoryAttributes: _attributes,
    attributeMappings: _mappings,
    attributeTargetValue: _attribute,
    marketplaceAttributeValues: _values,
    attributeValueMappings: _valueMappings,
    attributeMarketplaceValue: _value,
    ...rest
  } = lists;
  return rest;
}

// Counts the saves that answered. Typing a target starts a list load, so a save can answer while
// a load is still reading: that load's lists are older than the save's answer.
let mappingSaves = 0;

export function noteMappingSave(): void {
  mappingSaves += 1;
}

/**
 * The mapping loader: the chosen marketplace's mappings and cached catalog, then the attribute
 * forms' lists for the attribute category (the one set, else the category form's target, else the
 * first cached leaf, else the first cached category). Any failure empties every list it covers. A
 * load overtaken by a save reads everything again rather than put back the lists from before it;
 * one overtaken by another attribute form load leaves the attribute forms to that load.
 */
export async function loadCatalogMappings(): Promise<void> {
  const isCurrent = store.begin("mappings");
  const ownsAttributeForm = store.begin(ATTRIBUTE_FORM_LOADS);
  const savesBefore = mappingSaves;
  const state = store.get();
  const marketplaceId = marketplaceForLists(state.selectedMarketplaceId, state.marketplaces);
  if (marketplaceId === null) {
    store.update({
      categoryMappings: [],
      brandMappings: [],
      marketplaceCategories: [],
      marketplaceBrands: [],
      ...EMPTY_ATTRIBUTE_LISTS,
    });
    return;
  }
  const result = await attempt(async () => {
    const [categoryMappings, brandMappings, marketplaceCategories, marketplaceBrands] =
      await Promise.all([
        listAnswer("list_category_mappings", { marketplaceId }),
        listAnswer("list_brand_mappings", { marketplaceId }),
        listAnswer("list_marketplace_categories", { marketplaceId }),
        listAnswer("list_marketplace_brands", { marketplaceId }),
      ]);
    const current = store.get();
    const attributeCategoryValue = attributeCategoryFor(current, marketplaceCategories);
    const attributes = await readAttributeLists(
      marketplaceId,
      attributeCategoryValue,
      current.attributeTargetValue,
    );
    return {
      categoryMappings,
      brandMappings,
      marketplaceCategories,
      marketplaceBrands,
      attributeCategoryValue,
      ...attributes,
    };
  });
  if (!isCurrent()) return;
  if (mappingSaves !== savesBefore) {
    await loadCatalogMappings();
    return;
  }
  const lists = result.ok
    ? result.value
    : {
        categoryMappings: [],
        brandMappings: [],
        marketplaceCategories: [],
        marketplaceBrands: [],
        attributeCategoryValue: store.get().attributeCategoryValue,
        ...EMPTY_ATTRIBUTE_LISTS,
      };
  store.update(ownsAttributeForm() ? lists : withoutAttributeForm(lists));
}

/**
 * The source loader: the marketplaces and the pool's source categories and brands. Where nothing
 * is chosen yet, the first of each is, the marketplace of a connected account before the others;
 * then the mapping loader follows the new marketplace list. The accounts only guide that choice:
 * they are the shared list, as its read under way answers it (the view's loaders start that
 * read); without them the first marketplace is taken.
 */
export async function loadCatalogSources(): Promise<void> {
  const isCurrent = store.begin("sources");
  const [result, accounts] = await Promise.all([
    attempt(() =>
      Promise.all([
        listAnswer("list_marketplaces"),
        listAnswer("list_source_categories"),
        listAnswer("list_source_brands"),
      ]),
    ),
    settledMarketplaceAccounts(),
  ]);
  if (!isCurrent()) return;
  const [marketplaces, sourceCategories, sourceBrands] = result.ok ? result.value : [[], [], []];
  const startAt = startingMarketplace(marketplaces, accounts);
  store.update((state) => ({
    marketplaces,
    sourceCategories,
    sourceBrands,
    selectedMarketplaceId: state.selectedMarketplaceId || (startAt ? String(startAt.id) : ""),
    categorySourceValue: state.categorySourceValue || (sourceCategories[0]?.category_path ?? ""),
    brandSourceValue: state.brandSourceValue || (sourceBrands[0]?.brand ?? ""),
  }));
  await loadCatalogMappings();
}

/** Choosing another marketplace reloads everything that depends on it. */
export function setSelectedMarketplaceId(selectedMarketplaceId: string): void {
  store.update({ selectedMarketplaceId });
  void loadCatalogMappings();
}

/** Each keystroke in the category form's target reloads the mapping lists. */
export function setCategoryTargetValue(categoryTargetValue: string): void {
  store.update({ categoryTargetValue });
  void loadCatalogMappings();
}

export function setCategorySourceValue(categorySourceValue: string): void {
  store.update({ categorySourceValue });
}

export function setBrandSourceValue(brandSourceValue: string): void {
  store.update({ brandSourceValue });
}
