// The local dictionary's lists, the drafts of the three pages' forms, their one message line and
// the busy flags. They live as long as the program, so a draft outlives a change of page or view;
// the manual entry screen and the feed template's catalog steps read and refresh the lists too.
import { attempt, listAnswer } from "../loading";
import type { Notice } from "../notice";
import type {
  LocalBrandDto,
  LocalCategoryDto,
  LocalOptionDto,
  LocalOptionValueDto,
} from "../records/catalog";
import { createStore } from "../store";

export interface LocalCatalogState {
  localCategories: LocalCategoryDto[];
  localBrands: LocalBrandDto[];
  localOptions: LocalOptionDto[];
  localOptionValues: LocalOptionValueDto[];
  localBrandName: string;
  localCategoryName: string;
  /** The chosen parent category's id as text; empty for a top-level category. */
  localCategoryParentId: string;
  localOptionName: string;
  /** The chosen option's id as text; empty means the first listed option. */
  localOptionValueOptionId: string;
  localOptionValueName: string;
  localCatalogMessage: Notice | null;
  isSavingLocalCatalog: boolean;
  isSyncingTrendyolCategories: boolean;
  isSyncingTrendyolBrands: boolean;
}

export function initialLocalCatalogState(): LocalCatalogState {
  return {
    localCategories: [],
    localBrands: [],
    localOptions: [],
    localOptionValues: [],
    localBrandName: "",
    localCategoryName: "",
    localCategoryParentId: "",
    localOptionName: "",
    localOptionValueOptionId: "",
    localOptionValueName: "",
    localCatalogMessage: null,
    isSavingLocalCatalog: false,
    isSyncingTrendyolCategories: false,
    isSyncingTrendyolBrands: false,
  };
}

export const localCatalogStore = createStore(initialLocalCatalogState());

/** The four lists at once; any failing command empties all four. */
export async function loadLocalCatalog(): Promise<void> {
  const isCurrent = localCatalogStore.begin("local-catalog");
  const result = await attempt(() =>
    Promise.all([
      listAnswer("list_local_categories"),
      listAnswer("list_local_brands"),
      listAnswer("list_local_options"),
      listAnswer("list_local_option_values", { optionId: null }),
    ]),
  );
  if (!isCurrent()) return;
  const [localCategories, localBrands, localOptions, localOptionValues] = result.ok
    ? result.value
    : [[], [], [], []];
  localCatalogStore.update({ localCategories, localBrands, localOptions, localOptionValues });
}
