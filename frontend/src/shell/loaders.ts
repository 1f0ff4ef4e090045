// The loaders that fill the frame's lists from the back end. None of them throws: each handles its
// own failure (usually an empty list), so one failing command never stops the others. A reply that
// arrives after a newer request of the same loader is dropped.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import type { FrameState, FrameStore, PriceStockFilters, ProductFilters } from "./frameState";
import type {
  BunnySettingsDto,
  DatabaseStatus,
  Job,
  MarketplaceAccount,
  MarketplaceAttributeValue,
  MarketplaceCategory,
  MarketplaceCategoryAttribute,
  MarketplaceDto,
  MembershipProfilesOverview,
  PriceStockChange,
  ProductListItem,
  RecordOf,
  SourceBrand,
  SourceCategory,
  Supplier,
  XmlSource,
} from "./records";

type Outcome<T> = { ok: true; value: T } | { ok: false; error: string };

async function attempt<T>(work: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return { ok: true, value: await work() };
  } catch (error) {
    return { ok: false, error: errorText(error) };
  }
}

/** A command's answer as a list; an answer of another shape reads as an empty list. */
async function list<T>(command: string, args: Record<string, unknown> = {}): Promise<T[]> {
  const answer = await invokeCommand<unknown>(command, args);
  return Array.isArray(answer) ? (answer as T[]) : [];
}

async function record<T>(command: string, args: Record<string, unknown> = {}): Promise<T | null> {
  const answer = await invokeCommand<unknown>(command, args);
  return answer !== null && typeof answer === "object" ? (answer as T) : null;
}

const emptyToNull = (text: string) => (text.trim() === "" ? null : text);

export function productListRequest(filters: ProductFilters) {
  return {
    query: emptyToNull(filters.search),
    status: emptyToNull(filters.status),
    marketplace_status: emptyToNull(filters.marketplaceStatus),
    xml_source_id: filters.xmlSource?.id ?? null,
    issue_filter: emptyToNull(filters.issue),
  };
}

export function priceStockRequest(filters: PriceStockFilters) {
  const sourceId = Number(filters.xmlSourceId);
  return {
    xml_source_id: filters.xmlSourceId !== "all" && Number.isInteger(sourceId) ? sourceId : null,
    status: filters.status,
    change_type: filters.changeType,
    limit: 300,
  };
}

export async function loadProfilesOverview(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("profiles-overview");
  const result = await attempt(() =>
    record<MembershipProfilesOverview>("list_membership_profiles"),
  );
  if (!isCurrent()) return;
  if (result.ok) store.update({ profileOverview: result.value });
  else store.update({ profileOverview: null, profileMessage: result.error });
}

export async function loadDatabaseStatus(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("database-status");
  const result = await attempt(() => record<DatabaseStatus>("database_status"));
  if (!isCurrent()) return;
  store.update({ databaseStatus: result.ok ? result.value : null });
}

export async function loadProducts(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("products");
  store.update({ isLoadingProducts: true });
  const request = productListRequest(store.get().productFilters);
  const result = await attempt(() => list<ProductListItem>("list_products", { request }));
  if (!isCurrent()) return;
  // A selection that is no longer listed takes its publication records and their message along.
  const unselected = { selectedProduct: null, selectedProductSyncs: [], productSyncMessage: null };
  if (result.ok) {
    store.update(({ selectedProduct }) => {
      const still = selectedProduct
        ? result.value.find((product) => product.id === selectedProduct.id)
        : undefined;
      return {
        products: result.value,
        isLoadingProducts: false,
        ...(still ? { selectedProduct: still } : unselected),
      };
    });
  } else {
    store.update({ products: [], isLoadingProducts: false, ...unselected });
  }
}

export async function loadFeedSources(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("feed-sources");
  const result = await attempt(() =>
    Promise.all([list<Supplier>("list_suppliers"), list<XmlSource>("list_xml_sources")]),
  );
  if (!isCurrent()) return;
  const [suppliers, xmlSources] = result.ok ? result.value : [[], []];
  store.update({ suppliers, xmlSources });
}

export async function loadJobs(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("jobs");
  const result = await attempt(() => list<Job>("list_jobs"));
  if (!isCurrent()) return;
  store.update({ jobs: result.ok ? result.value : [] });
}

const REQUEUEABLE = new Set(["pending", "failed"]);

export async function loadPriceStockChanges(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("price-stock-changes");
  store.update({ isLoadingPriceStock: true });
  const request = priceStockRequest(store.get().priceStockFilters);
  const result = await attempt(() =>
    list<PriceStockChange>("list_xml_price_stock_changes", { request }),
  );
  if (!isCurrent()) return;
  if (result.ok) {
    const selectable = new Set(
      result.value.filter((change) => REQUEUEABLE.has(change.status)).map((change) => change.id),
    );
    store.update(({ selectedPriceStockChangeIds }) => ({
      priceStockChanges: result.value,
      isLoadingPriceStock: false,
      selectedPriceStockChangeIds: selectedPriceStockChangeIds.filter((id) => selectable.has(id)),
    }));
  } else {
    store.update({
      priceStockChanges: [],
      isLoadingPriceStock: false,
      priceStockMessage: result.error,
    });
  }
}

export async function loadOrdersOverview(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("orders-overview");
  store.update({ isLoadingOrders: true });
  const result = await attempt(() => record<RecordOf>("orders_invoices_overview"));
  if (!isCurrent()) return;
  store.update({ ordersOverview: result.ok ? result.value : null, isLoadingOrders: false });
}

export async function loadInvoiceProviderAccounts(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("invoice-provider-accounts");
  const result = await attempt(() => list<RecordOf>("list_invoice_provider_accounts"));
  if (!isCurrent()) return;
  store.update({ invoiceProviderAccounts: result.ok ? result.value : [] });
}

export async function loadLocalCatalog(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("local-catalog");
  const result = await attempt(() =>
    Promise.all([
      list<RecordOf>("list_local_categories"),
      list<RecordOf>("list_local_brands"),
      list<RecordOf>("list_local_options"),
      list<RecordOf>("list_local_option_values", { optionId: null }),
    ]),
  );
  if (!isCurrent()) return;
  const [localCategories, localBrands, localOptions, localOptionValues] = result.ok
    ? result.value
    : [[], [], [], []];
  store.update({ localCategories, localBrands, localOptions, localOptionValues });
}

export async function loadCatalogDictionaries(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("catalog-dictionaries");
  const result = await attempt(() =>
    Promise.all([
      list<MarketplaceDto>("list_marketplaces"),
      list<SourceCategory>("list_source_categories"),
      list<SourceBrand>("list_source_brands"),
    ]),
  );
  if (!isCurrent()) return;
  if (!result.ok) {
    store.update({ marketplaces: [], sourceCategories: [], sourceBrands: [] });
    return;
  }
  const [marketplaces, sourceCategories, sourceBrands] = result.value;
  store.update((state) => ({
    marketplaces,
    sourceCategories,
    sourceBrands,
    selectedMarketplaceId:
      state.selectedMarketplaceId || (marketplaces[0] ? String(marketplaces[0].id) : ""),
    categorySourceValue: state.categorySourceValue || (sourceCategories[0]?.category_path ?? ""),
    brandSourceValue: state.brandSourceValue || (sourceBrands[0]?.brand ?? ""),
  }));
}

const EMPTY_ATTRIBUTE_LISTS = {
  marketplaceCategoryAttributes: [],
  marketplaceAttributeValues: [],
  attributeMappings: [],
  attributeValueMappings: [],
  attributeMarketplaceValue: "",
} satisfies Partial<FrameState>;

const EMPTY_MAPPING_LISTS = {
  ...EMPTY_ATTRIBUTE_LISTS,
  categoryMappings: [],
  brandMappings: [],
  marketplaceCategories: [],
  marketplaceBrands: [],
} satisfies Partial<FrameState>;

/** The marketplace the mapping forms work on: the chosen one, else the first listed. */
export function mappingMarketplaceId(state: FrameState): number | null {
  const chosen = Number(state.selectedMarketplaceId);
  if (state.selectedMarketplaceId !== "" && Number.isInteger(chosen) && chosen > 0) return chosen;
  return state.marketplaces[0]?.id ?? null;
}

/** The chosen marketplace value as the attribute value form keeps it. */
export function attributeValueChoice(value: MarketplaceAttributeValue | undefined): string {
  return value ? JSON.stringify({ id: value.marketplace_value_id, name: value.value_name }) : "";
}

export async function loadCatalogMappings(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("catalog-mappings");
  const state = store.get();
  const marketplaceId = mappingMarketplaceId(state);
  if (marketplaceId === null) {
    store.update(EMPTY_MAPPING_LISTS);
    return;
  }
  const result = await attempt(async () => {
    const [categoryMappings, brandMappings, marketplaceCategories, marketplaceBrands] =
      await Promise.all([
        list<RecordOf>("list_category_mappings", { marketplaceId }),
        list<RecordOf>("list_brand_mappings", { marketplaceId }),
        list<MarketplaceCategory>("list_marketplace_categories", { marketplaceId }),
        list<RecordOf>("list_marketplace_brands", { marketplaceId }),
      ]);
    const categoryLists = {
      categoryMappings,
      brandMappings,
      marketplaceCategories,
      marketplaceBrands,
    };
    const attributeCategory =
      state.attributeCategoryValue ||
      state.categoryTargetValue ||
      (marketplaceCategories.find((category) => category.is_leaf === 1) ?? marketplaceCategories[0])
        ?.marketplace_category_id ||
      "";
    if (attributeCategory === "") {
      return { ...categoryLists, ...EMPTY_ATTRIBUTE_LISTS, attributeCategoryValue: "" };
    }
    const category = { marketplaceId, marketplaceCategoryId: attributeCategory };
    const [attributes, attributeMappings] = await Promise.all([
      list<MarketplaceCategoryAttribute>("list_marketplace_category_attributes", category),
      list<RecordOf>("list_attribute_mappings", category),
    ]);
    const attributeId = attributes.some(
      (attribute) => attribute.marketplace_attribute_id === state.attributeTargetValue,
    )
      ? state.attributeTargetValue
      : (attributes[0]?.marketplace_attribute_id ?? "");
    const [values, valueMappings] =
      attributeId === ""
        ? [[], []]
        : await Promise.all([
            list<MarketplaceAttributeValue>("list_marketplace_attribute_values", {
              marketplaceId,
              marketplaceAttributeId: attributeId,
            }),
            list<RecordOf>("list_attribute_value_mappings", {
              ...category,
              marketplaceAttributeId: attributeId,
            }),
          ]);
    return {
      ...categoryLists,
      attributeCategoryValue: attributeCategory,
      attributeTargetValue: attributeId,
      marketplaceCategoryAttributes: attributes,
      attributeMappings,
      marketplaceAttributeValues: values,
      attributeValueMappings: valueMappings,
      attributeMarketplaceValue: attributeValueChoice(values[0]),
    } satisfies Partial<FrameState>;
  });
  if (!isCurrent()) return;
  store.update(result.ok ? result.value : EMPTY_MAPPING_LISTS);
}

export async function loadMarketplaceAccounts(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("marketplace-accounts");
  const result = await attempt(() => list<MarketplaceAccount>("list_marketplace_accounts"));
  if (!isCurrent()) return;
  if (!result.ok) {
    store.update({ marketplaceAccounts: [] });
    return;
  }
  store.update(({ marketplaceAccountForm, marketplaces }) => ({
    marketplaceAccounts: result.value,
    marketplaceAccountForm:
      marketplaceAccountForm.marketplaceId === "" && marketplaces[0]
        ? { ...marketplaceAccountForm, marketplaceId: String(marketplaces[0].id) }
        : marketplaceAccountForm,
  }));
}

export async function loadBunnySettings(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("bunny-settings");
  const result = await attempt(() => record<BunnySettingsDto>("get_bunny_settings"));
  if (!isCurrent()) return;
  if (!result.ok) {
    store.update({ bunnySettingsMessage: result.error });
    return;
  }
  const settings = result.value;
  if (!settings) return;
  store.update(({ bunnyForm }) => ({
    bunnyForm: {
      ...bunnyForm,
      storageZone: settings.storage_zone,
      storageRegion: settings.storage_region ?? "",
      pullZoneUrl: settings.pull_zone_url,
      hasAccessKey: settings.has_access_key,
    },
  }));
}

export async function loadPublicationMatrix(store: FrameStore): Promise<void> {
  const isCurrent = store.begin("publication-matrix");
  store.update({ publicationMessage: null, isLoadingPublicationMatrix: true });
  const result = await attempt(() => record<RecordOf>("list_marketplace_publication_matrix"));
  if (!isCurrent()) return;
  if (result.ok) {
    store.update({ publicationMatrix: result.value, isLoadingPublicationMatrix: false });
  } else {
    store.update({
      publicationMatrix: null,
      isLoadingPublicationMatrix: false,
      publicationMessage: `Yayın yönetimi verileri okunamadı: ${result.error}`,
    });
  }
}
