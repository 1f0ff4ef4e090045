// What the frame hands the dictionary pages: the lists, the form drafts, the message line, the busy
// flags and the handlers. All of it lives in the frame, so it outlives a change of page or view.
import type {
  LocalBrandDto,
  LocalCategoryDto,
  LocalOptionDto,
  LocalOptionValueDto,
} from "./localCatalogRecords";

export type LocalCatalogPage = "brands" | "categories" | "options";

export interface LocalCatalogFrame {
  localBrands: LocalBrandDto[];
  localCategories: LocalCategoryDto[];
  localOptions: LocalOptionDto[];
  localOptionValues: LocalOptionValueDto[];
  localBrandName: string;
  localCategoryName: string;
  localCategoryParentId: string;
  localOptionName: string;
  localOptionValueOptionId: string;
  localOptionValueName: string;
  localCatalogMessage: string | null;
  isSavingLocalCatalog: boolean;
  isSyncingTrendyolCategories: boolean;
  isSyncingTrendyolBrands: boolean;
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
