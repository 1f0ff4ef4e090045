// What the catalog mapping screen offers the rest of the page: its view and loaders for the frame,
// and its state and source-value setters for the screens that open it at a gap.
export { CatalogMappingView } from "./CatalogMappingView";
export {
  catalogMappingStore,
  initialCatalogMappingState,
  loadCatalogMappings,
  loadCatalogSources,
  resetCatalogMapping,
  setBrandSourceValue,
  setCategorySourceValue,
} from "./catalogMappingState";
