import { clearCatalogFocusTarget, frameStore } from "../../lib/frame/frameState";
import { useStoreState } from "../../lib/store";
import * as actions from "./catalogMappingActions";
import { CatalogMappingScreen } from "./CatalogMappingScreen";
import {
  catalogMappingStore,
  loadCatalogSources,
  setBrandSourceValue,
  setCategorySourceValue,
  setCategoryTargetValue,
  setSelectedMarketplaceId,
} from "./catalogMappingState";

const set = catalogMappingStore.update;

/** The catalog mapping view: the screen bound to its store and the frame's focus request. */
export function CatalogMappingView() {
  const state = useStoreState(catalogMappingStore);
  const { catalogFocusTarget } = useStoreState(frameStore);
  return (
    <CatalogMappingScreen
      {...state}
      catalogFocusTarget={catalogFocusTarget}
      clearCatalogFocusTarget={clearCatalogFocusTarget}
      setSelectedMarketplaceId={setSelectedMarketplaceId}
      setCategorySourceValue={setCategorySourceValue}
      setCategoryTargetValue={setCategoryTargetValue}
      setBrandSourceValue={setBrandSourceValue}
      setBrandTargetValue={(brandTargetValue) => set({ brandTargetValue })}
      setAttributeSourceField={(attributeSourceField) => set({ attributeSourceField })}
      setAttributeSourceValue={(attributeSourceValue) => set({ attributeSourceValue })}
      setAttributeMarketplaceValue={(attributeMarketplaceValue) =>
        set({ attributeMarketplaceValue })
      }
      refreshCatalogMappings={loadCatalogSources}
      {...actions}
    />
  );
}
