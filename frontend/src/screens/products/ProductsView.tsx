import { setActiveView } from "../../lib/frame/frameState";
import type { ViewProps } from "../../lib/frame/views";
import { jobListStore, loadJobs } from "../../lib/state/jobListState";
import {
  loadProducts,
  productListStore,
  selectProduct,
  setProductFilters,
} from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import { ProductPoolScreen } from "./ProductPoolScreen";

const clearEditRequest = () => productListStore.update({ editRequest: null });

/** The product pool with the list it shares with other screens and the profile's job list. */
export function ProductsView({ profile }: ViewProps) {
  const list = useStoreState(productListStore);
  const { jobs } = useStoreState(jobListStore);
  return (
    <ProductPoolScreen
      products={list.products}
      isLoadingProducts={list.isLoading}
      productsLoadError={list.loadError}
      filters={list.filters}
      onFiltersChange={setProductFilters}
      selectedProductId={list.selectedProductId}
      publicationRecords={list.publicationRecords}
      isLoadingPublicationRecords={list.isLoadingPublicationRecords}
      publicationRecordsMessage={list.publicationRecordsMessage}
      jobs={jobs}
      editRequest={list.editRequest}
      clearEditRequest={clearEditRequest}
      dashboardFocus={list.focus}
      isCatalogReadOnly={profile.mainCatalogMode}
      refreshProducts={loadProducts}
      refreshJobs={loadJobs}
      handleSelectProduct={selectProduct}
      onNavigate={setActiveView}
    />
  );
}
