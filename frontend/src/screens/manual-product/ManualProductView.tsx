import { setActiveView } from "../../lib/frame/frameState";
import { loadLocalCatalog, localCatalogStore } from "../../lib/state/localCatalogState";
import { loadProducts, selectProduct } from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import { ManualProductScreen } from "./ManualProductScreen";

/** The manual entry with the dictionary's brand and category lists and the pool's handlers. */
export function ManualProductView() {
  const { localBrands, localCategories } = useStoreState(localCatalogStore);
  return (
    <ManualProductScreen
      localBrands={localBrands}
      localCategories={localCategories}
      refreshLocalCatalogs={loadLocalCatalog}
      refreshProducts={loadProducts}
      handleSelectProduct={selectProduct}
      setActiveView={setActiveView}
    />
  );
}
