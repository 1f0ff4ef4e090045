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

/** Reads the list with the current filters; a reply overtaken by a newer request is dropped. */
export async function loadProducts(): Promise<void> {
  const isCurrent = productListStore.begin("products");
  productListStore.update({ isLoading: true });
  const request = productListRequest(productListStore.get().filters);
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
