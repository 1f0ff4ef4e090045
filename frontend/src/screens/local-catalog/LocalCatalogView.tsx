import type { ViewKey, ViewProps } from "../../lib/frame/views";
import { loadLocalCatalog, localCatalogStore } from "../../lib/state/localCatalogState";
import { useStoreState } from "../../lib/store";
import * as actions from "./localCatalogActions";
import type { LocalCatalogPage } from "./localCatalogFrame";
import { LocalCatalogScreen } from "./LocalCatalogScreen";

const PAGES: Partial<Record<ViewKey, LocalCatalogPage>> = {
  "local-brands": "brands",
  "local-categories": "categories",
  "local-options": "options",
};

const set = localCatalogStore.update;

/** The three dictionary views; one element type for them keeps one screen instance across them. */
export function LocalCatalogView({ view }: ViewProps) {
  const state = useStoreState(localCatalogStore);
  return (
    <LocalCatalogScreen
      page={PAGES[view] ?? "brands"}
      {...state}
      setLocalBrandName={(localBrandName) => set({ localBrandName })}
      setLocalCategoryName={(localCategoryName) => set({ localCategoryName })}
      setLocalCategoryParentId={(localCategoryParentId) => set({ localCategoryParentId })}
      setLocalOptionName={(localOptionName) => set({ localOptionName })}
      setLocalOptionValueName={(localOptionValueName) => set({ localOptionValueName })}
      setLocalOptionValueOptionId={(localOptionValueOptionId) => set({ localOptionValueOptionId })}
      refreshLocalCatalogs={loadLocalCatalog}
      {...actions}
    />
  );
}
