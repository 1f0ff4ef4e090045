// The manual entry screen's share of the frame: the local dictionary lists and the frame's loaders
// and handlers that the screen calls after a save.
import type {
  LocalBrand,
  LocalCategory,
  ManualProductFrame,
} from "../screens/manual-product/manualProductActions";
import { setActiveView } from "./frameActions";
import type { FrameState, FrameStore } from "./frameState";
import { loadLocalCatalog, loadProducts } from "./loaders";
import { handleSelectProduct } from "./productActions";

export function manualProductProps(state: FrameState, store: FrameStore): ManualProductFrame {
  return {
    localBrands: state.localBrands as unknown as LocalBrand[],
    localCategories: state.localCategories as unknown as LocalCategory[],
    refreshLocalCatalogs: () => loadLocalCatalog(store),
    refreshProducts: () => loadProducts(store),
    handleSelectProduct: (productId) => handleSelectProduct(store, productId),
    setActiveView: (view) => setActiveView(store, view),
  };
}
