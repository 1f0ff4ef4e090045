import { setActiveView } from "../../lib/frame/frameState";
import { loadLocalCatalog, localCatalogStore } from "../../lib/state/localCatalogState";
import { loadUnfilteredProducts, selectProduct } from "../../lib/state/productListState";
import { useStoreState } from "../../lib/store";
import { ManualProductScreen } from "./ManualProductScreen";

/**
 * The manual entry with the dictionary's brand and category lists and the pool's handlers. The
 * pool it returns to lists without a search or filter, so the new product is there whatever an
 * earlier visit left set.
 */
export function ManualProductView() {
  const { localBrands, localCategories } = useStoreState(localCatalogStore);
  return (
    <ManualProductScreen
      localBrands={localBrands}
      localCategories={localCategories}
      refreshLocalCatalogs={loadLocalCatalog}
      refreshProducts={loadUnfilteredProducts}
      handleSelectProduct={selectProduct}
      setActiveView={setActiveView}
    />
  );
}
