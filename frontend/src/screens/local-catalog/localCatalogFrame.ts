// What the dictionary pages are handed: the lists, the form drafts, the message line and the busy
// flags of the dictionary's store, its setters and its handlers.
import type { LocalCatalogState } from "../../lib/state/localCatalogState";

export type LocalCatalogPage = "brands" | "categories" | "options";

export interface LocalCatalogFrame extends LocalCatalogState {
  setLocalBrandName: (value: string) => void;
  setLocalCategoryName: (value: string) => void;
  setLocalCategoryParentId: (value: string) => void;
  setLocalOptionName: (value: string) => void;
  setLocalOptionValueName: (value: string) => void;
  setLocalOptionValueOptionId: (value: string) => void;
  refreshLocalCatalogs: () => Promise<void>;
  handleSaveLocalBrand: () => Promise<void>;
  handleSaveLocalCategory: () => Promise<void>;
  handleSaveLocalOption: () => Promise<void>;
  handleSaveLocalOptionValue: () => Promise<void>;
  handleUpdateLocalBrand: (id: number, name: string) => Promise<void>;
  handleDeleteLocalBrand: (id: number) => Promise<void>;
  handleUpdateLocalCategory: (id: number, parentId: number | null, name: string) => Promise<void>;
  handleDeleteLocalCategory: (id: number) => Promise<void>;
  handleSyncTrendyolCategoriesToLocal: () => Promise<void>;
  handleSyncTrendyolBrandsToLocal: () => Promise<void>;
}

export interface LocalCatalogScreenProps extends LocalCatalogFrame {
  page: LocalCatalogPage;
}
