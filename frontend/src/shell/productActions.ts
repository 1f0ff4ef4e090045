// The frame's handlers of the product pool: selecting a product with its publication records,
// and the pool screen's share of the frame's state.
import { errorText } from "../lib/inputError";
import { invokeCommand } from "../lib/ipc";
import type { ProductPoolScreenProps } from "../screens/products/ProductPoolScreen";
import type { JobRecord, ProductListItemDto, PublicationRecord } from "../screens/products/productRecords";
import { setActiveView } from "./frameActions";
import type { FrameState, FrameStore } from "./frameState";
import { loadJobs, loadProducts } from "./loaders";
import { deriveProfileView } from "./profileView";
import type { RecordOf } from "./records";

/** Selects a product (again) and reads its publication records; a newer selection wins. */
export async function handleSelectProduct(store: FrameStore, productId: number): Promise<void> {
  const isCurrent = store.begin("product-syncs");
  store.update(({ products }) => ({
    selectedProduct: products.find((product) => product.id === productId) ?? { id: productId },
    productSyncMessage: null,
    isLoadingProductSyncs: true,
  }));
  try {
    const records = await invokeCommand<unknown>("list_product_marketplace_syncs", { productId });
    if (!isCurrent()) return;
    store.update({
      selectedProductSyncs: Array.isArray(records) ? (records as RecordOf[]) : [],
      isLoadingProductSyncs: false,
    });
  } catch (error) {
    if (!isCurrent()) return;
    store.update({
      selectedProductSyncs: [],
      productSyncMessage: `Pazaryeri yayınları okunamadı: ${errorText(error)}`,
      isLoadingProductSyncs: false,
    });
  }
}

export function productPoolProps(state: FrameState, store: FrameStore): ProductPoolScreenProps {
  return {
    products: state.products as unknown as ProductListItemDto[],
    isLoadingProducts: state.isLoadingProducts,
    filters: state.productFilters,
    onFiltersChange: (patch) =>
      store.update(({ productFilters }) => ({ productFilters: { ...productFilters, ...patch } })),
    selectedProductId: state.selectedProduct?.id ?? null,
    publicationRecords: state.selectedProductSyncs as unknown as PublicationRecord[],
    isLoadingPublicationRecords: state.isLoadingProductSyncs,
    publicationRecordsMessage: state.productSyncMessage,
    jobs: state.jobs as unknown as JobRecord[],
    editRequest: state.productEditRequest,
    clearEditRequest: () => store.update({ productEditRequest: null }),
    dashboardFocus: state.productsFocus,
    isCatalogReadOnly: deriveProfileView(state.profileOverview, state.databaseStatus).mainCatalogMode,
    refreshProducts: () => loadProducts(store),
    refreshJobs: () => loadJobs(store),
    handleSelectProduct: (productId) => handleSelectProduct(store, productId),
    onNavigate: (view) => setActiveView(store, view),
  };
}
