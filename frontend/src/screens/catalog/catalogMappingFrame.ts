// What the catalog mapping screen is handed: its store's state, the setters of its fields, its
// handlers and the frame's focus request.
import type { CatalogFocusTarget } from "../../lib/frame/frameState";
import type { CatalogMappingState } from "./catalogMappingState";

export interface CatalogMappingFrame extends CatalogMappingState {
  catalogFocusTarget: CatalogFocusTarget | null;
  clearCatalogFocusTarget: () => void;
  setSelectedMarketplaceId: (value: string) => void;
  setCategorySourceValue: (value: string) => void;
  setCategoryTargetValue: (value: string) => void;
  setBrandSourceValue: (value: string) => void;
  setBrandTargetValue: (value: string) => void;
  setAttributeSourceField: (value: string) => void;
  setAttributeSourceValue: (value: string) => void;
  setAttributeMarketplaceValue: (value: string) => void;
  refreshCatalogMappings: () => Promise<void>;
  handleSaveCategoryMapping: () => Promise<void>;
  handleSaveBrandMapping: () => Promise<void>;
  handleSaveAttributeMapping: () => Promise<void>;
  handleSaveAttributeValueMapping: () => Promise<void>;
  handleAttributeCategoryChange: (categoryId: string) => Promise<void>;
  handleAttributeTargetChange: (attributeId: string) => Promise<void>;
  handleSyncMarketplaceCatalog: () => Promise<void>;
}
