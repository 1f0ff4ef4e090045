// The product pool's own state (selection, confirmations, message lines, dialogs) and what the
// screen's actions need of the frame. The state lives as long as the screen is shown.
import type { Notice } from "../../lib/notice";
import { createStore, type Store } from "../../lib/store";
import type { OperationsFilter } from "./operationsModel";
import type { ProductListItemDto, ProductVariantDto } from "../../lib/records/products";
import { DEFAULT_VARIANT_FORM, type VariantForm } from "./variantForm";

/** Shown above the filters of a profile that reads a main catalog, and as its refusal text. */
export const READ_ONLY_NOTICE =
  "Bu profil ana katalogdan ürün kullanıyor. Ürün adı, kategori, marka, varyant, fiyat/stok ana verisi ve silme işlemleri sadece ana katalog profilinde düzenlenebilir.";

export interface ProductForm {
  external_product_code: string;
  group_code: string;
  name: string;
  description: string;
  brand: string;
  category_path: string;
  option_1_name: string;
  option_2_name: string;
  option_3_name: string;
  warranty_period_months: string;
  shipping_time_days: string;
  cargo_company: string;
  cargo_payment_type: string;
  product_condition: string;
  origin_country: string;
  gtin: string;
  status: string;
}

export const EMPTY_PRODUCT_FORM: ProductForm = {
  external_product_code: "",
  group_code: "",
  name: "",
  description: "",
  brand: "",
  category_path: "",
  option_1_name: "",
  option_2_name: "",
  option_3_name: "",
  warranty_period_months: "",
  shipping_time_days: "",
  cargo_company: "",
  cargo_payment_type: "",
  product_condition: "",
  origin_country: "",
  gtin: "",
  status: "active",
};

export interface ProductEditState {
  /** The list item whose dialog is open; null while closed. */
  product: ProductListItemDto | null;
  form: ProductForm;
  variantId: number | null;
  variantForm: VariantForm;
  imageText: string;
  message: Notice | null;
  isSaving: boolean;
  isUploading: boolean;
}

export interface VariantEditState {
  /** The list item whose variant dialog is open; null while closed. */
  product: ProductListItemDto | null;
  /** The variant being changed; null while one is being added. */
  variantId: number | null;
  form: VariantForm;
  message: Notice | null;
  isSaving: boolean;
  isUploading: boolean;
}

export interface VariantListState {
  /** The list item whose variant list is open; null while closed. */
  product: ProductListItemDto | null;
  variants: ProductVariantDto[];
  isLoading: boolean;
  message: Notice | null;
}

export interface PoolState {
  selection: number[];
  /** The ids the delete confirmation asks about; null while it is closed. */
  deleteCandidates: number[] | null;
  isDeleting: boolean;
  message: Notice | null;
  bulkMessage: Notice | null;
  queueingRowId: number | null;
  isBulkQueueing: boolean;
  publicationMessage: Notice | null;
  /** The publication record whose action runs; one at a time for the whole panel. */
  publicationBusyId: number | null;
  operationsFilter: OperationsFilter;
  productEdit: ProductEditState;
  variantEdit: VariantEditState;
  variantList: VariantListState;
}

export const CLOSED_PRODUCT_EDIT: ProductEditState = {
  product: null,
  form: EMPTY_PRODUCT_FORM,
  variantId: null,
  variantForm: DEFAULT_VARIANT_FORM,
  imageText: "",
  message: null,
  isSaving: false,
  isUploading: false,
};

export const CLOSED_VARIANT_EDIT: VariantEditState = {
  product: null,
  variantId: null,
  form: DEFAULT_VARIANT_FORM,
  message: null,
  isSaving: false,
  isUploading: false,
};

export const CLOSED_VARIANT_LIST: VariantListState = {
  product: null,
  variants: [],
  isLoading: false,
  message: null,
};

export function initialPoolState(): PoolState {
  return {
    selection: [],
    deleteCandidates: null,
    isDeleting: false,
    message: null,
    bulkMessage: null,
    queueingRowId: null,
    isBulkQueueing: false,
    publicationMessage: null,
    publicationBusyId: null,
    operationsFilter: "all",
    productEdit: CLOSED_PRODUCT_EDIT,
    variantEdit: CLOSED_VARIANT_EDIT,
    variantList: CLOSED_VARIANT_LIST,
  };
}

export type PoolStore = Store<PoolState>;

export function createPoolStore(): PoolStore {
  return createStore(initialPoolState());
}

/** What the screen's actions use of the frame; read at the moment of use, never cached. */
export interface PoolFrame {
  products(): ProductListItemDto[];
  isCatalogReadOnly(): boolean;
  refreshProducts(): Promise<void>;
  refreshJobs(): Promise<void>;
  /** Selects the product and reads its publication records. */
  selectProduct(productId: number): Promise<void>;
  selectedProductId(): number | null;
}

export function updateProductEdit(store: PoolStore, patch: Partial<ProductEditState>): void {
  store.update(({ productEdit }) => ({ productEdit: { ...productEdit, ...patch } }));
}

export function updateVariantEdit(store: PoolStore, patch: Partial<VariantEditState>): void {
  store.update(({ variantEdit }) => ({ variantEdit: { ...variantEdit, ...patch } }));
}

export function updateVariantList(store: PoolStore, patch: Partial<VariantListState>): void {
  store.update(({ variantList }) => ({ variantList: { ...variantList, ...patch } }));
}
