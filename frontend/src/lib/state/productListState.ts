// The product list the pool shows, with its filters, the selected product and its publication
// records. It lives as long as the program: the filters and the selection outlive leaving the
// pool, and the dashboard, the export screen and the manual entry read and refresh it too.
import { attempt, listAnswer } from "../loading";
import { errorText } from "../inputError";
import { invokeCommand } from "../ipc";
import { failure, type Notice } from "../notice";
import type {
  ProductListItemDto,
  ProductListRequest,
  PublicationRecord,
} from "../records/products";
import { createStore } from "../store";

export interface ProductFilters {
  search: string;
  status: string;
  marketplaceStatus: string;
  xmlSource: { id: number; name: string; supplier_name: string | null } | null;
  issue: string;
}

export const EMPTY_PRODUCT_FILTERS: ProductFilters = {
  search: "",
  status: "",
  marketplaceStatus: "",
  xmlSource: null,
  issue: "",
};

/** A request from another screen that the pool bring something into view. */
export interface FocusRequest {
  target: string;
  /** The time of the request in milliseconds, so asking twice is seen as two requests. */
  token: number;
}

export interface ProductListState {
  products: ProductListItemDto[];
  filters: ProductFilters;
  isLoading: boolean;
  /** Why the last list load failed, shown in place of the list; none after a successful load. */
  loadError: Notice | null;
  selectedProductId: number | null;
  publicationRecords: PublicationRecord[];
  isLoadingPublicationRecords: boolean;
  publicationRecordsMessage: Notice | null;
  /** A product another screen asked the pool to open for editing. */
  editRequest: number | null;
  focus: FocusRequest | null;
}

export function initialProductListState(): ProductListState {
  return {
    products: [],
    filters: EMPTY_PRODUCT_FILTERS,
    isLoading: false,
    loadError: null,
    selectedProductId: null,
    publicationRecords: [],
    isLoadingPublicationRecords: false,
    publicationRecordsMessage: null,
    editRequest: null,
    focus: null,
  };
}

export const productListStore = createStore(initialProductListState());

// A selection that is no longer listed takes its publication records and their message along.
const UNSELECTED = {
  selectedProductId: null,
  publicationRecords: [],
  publicationRecordsMessage: null,
} satisfies Partial<ProductListState>;

/** The selection belongs to one profile: a profile change forgets it. */
export function resetProductSelection(): void {
  productListStore.update(UNSELECTED);
}

const emptyToNull = (text: string) => (text.trim() === "" ? null : text);

/** Whether the search or any filter narrows the list. */
export function isListNarrowed(filters: ProductFilters): boolean {
  return Object.values(productListRequest(filters)).some((value) => value !== null);
}

export function productListRequest(filters: ProductFilters): ProductListRequest {
  return {
    query: emptyToNull(filters.search),
    status: emptyToNull(filters.status),
    marketplace_status: emptyToNull(filters.marketplaceStatus),
    xml_source_id: filters.xmlSource?.id ?? null,
    issue_filter: emptyToNull(filters.issue),
  };
}

// How long the filters must rest before a change of them reloads the list: typing a search sends
// one request for the text it settles on, not one for every keystroke.
export const FILTER_RELOAD_DELAY_MS = 300;

let pendingFilterReload: ReturnType<typeof setTimeout> | null = null;
// The request of the newest load, so that filters which come back to it before they rest (a letter
// typed and taken back) reload nothing.
let lastRequestKey: string | null = null;

function cancelFilterReload(): void {
  if (pendingFilterReload === null) return;
  clearTimeout(pendingFilterReload);
  pendingFilterReload = null;
}

/** Reads the list with the current filters; a reply overtaken by a newer request is dropped. */
export async function loadProducts(): Promise<void> {
  // This load reads the filters as they are now, so a reload still waiting for them to rest would
  // only repeat it.
  cancelFilterReload();
  const isCurrent = productListStore.begin("products");
  productListStore.update({ isLoading: true });
  const request = productListRequest(productListStore.get().filters);
  lastRequestKey = JSON.stringify(request);
  const result = await attempt(() => listAnswer("list_products", { request }));
  if (!isCurrent()) return;
  if (result.ok) {
    productListStore.update(({ selectedProductId }) => ({
      products: result.value,
      isLoading: false,
      loadError: null,
      ...(result.value.some((product) => product.id === selectedProductId) ? {} : UNSELECTED),
    }));
  } else {
    productListStore.update({
      products: [],
      isLoading: false,
      loadError: failure(result.error),
      ...UNSELECTED,
    });
  }
}

export function setProductFilters(patch: Partial<ProductFilters>): void {
  productListStore.update(({ filters }) => ({ filters: { ...filters, ...patch } }));
}

/**
 * Lists the catalog with no search or filter, newest change first, so that a product just made is
 * listed whatever search an earlier visit of the pool left set.
 */
export function loadUnfilteredProducts(): Promise<void> {
  productListStore.update({ filters: EMPTY_PRODUCT_FILTERS });
  return loadProducts();
}

const requestKey = (filters: ProductFilters) => JSON.stringify(productListRequest(filters));

/**
 * Reloads the list, and nothing else, once a change of its filters has rested. Filters are
 * compared by the request they make, so a change that asks for the same list (blanks added to an
 * empty search) reloads nothing. Answers the release.
 */
export function followProductFilters(): () => void {
  let lastKey = requestKey(productListStore.get().filters);
  const release = productListStore.subscribe(() => {
    const key = requestKey(productListStore.get().filters);
    if (key === lastKey) return;
    lastKey = key;
    cancelFilterReload();
    pendingFilterReload = setTimeout(() => {
      pendingFilterReload = null;
      if (requestKey(productListStore.get().filters) !== lastRequestKey) void loadProducts();
    }, FILTER_RELOAD_DELAY_MS);
  });
  return () => {
    release();
    cancelFilterReload();
  };
}

/** Selects a product (again) and reads its publication records; a newer selection wins. */
export async function selectProduct(productId: number): Promise<void> {
  const isCurrent = productListStore.begin("product-syncs");
  productListStore.update({
    selectedProductId: productId,
    publicationRecordsMessage: null,
    isLoadingPublicationRecords: true,
  });
  try {
    const records = await invokeCommand("list_product_marketplace_syncs", { productId });
    if (!isCurrent()) return;
    productListStore.update({
      publicationRecords: Array.isArray(records) ? records : [],
      isLoadingPublicationRecords: false,
    });
  } catch (error) {
    if (!isCurrent()) return;
    productListStore.update({
      publicationRecords: [],
      publicationRecordsMessage: failure(`Pazaryeri yayınları okunamadı: ${errorText(error)}`),
      isLoadingPublicationRecords: false,
    });
  }
}
