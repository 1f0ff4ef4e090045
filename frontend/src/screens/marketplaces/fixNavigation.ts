// Where a readiness gap or a marketplace error is fixed: the Trendyol account's defaults on this
// screen, the catalog mapping screen at the form of the gap's kind with its source value chosen,
// or the product's editor in the product pool.
import { setActiveView, setCatalogFocusTarget } from "../../shell/frameState";
import {
  catalogMappingStore,
  setBrandSourceValue,
  setCategorySourceValue,
} from "../catalog/catalogMappingState";
import { productListStore, selectProduct, setProductFilters } from "../products/productListState";
import { handleEditMarketplaceAccount } from "./accountFormActions";
import { marketplaceAccountStore } from "./marketplaceAccountState";
import { TRENDYOL, trendyolAccountOf } from "./marketplaceOverview";
import { marketplacesStore } from "./marketplacesState";
import {
  catalogFocusKindOf,
  findSourceBrand,
  findSourceCategory,
  fixTargetOf,
  isDefaultsIssue,
  readinessIssueField,
} from "./readinessHelpers";

/** The marketplace the publishing tabs work on: the Trendyol account's, else Trendyol's own row. */
export function trendyolMarketplaceId(): number | null {
  const account = trendyolAccountOf(marketplaceAccountStore.get().accounts);
  if (account) return account.marketplace_id;
  return marketplacesStore.get().marketplaces.find((entry) => entry.code === TRENDYOL)?.id ?? null;
}

/** Opens the Trendyol account in the editor, on its defaults tab. */
export function openTrendyolDefaults(): void {
  const account = trendyolAccountOf(marketplaceAccountStore.get().accounts);
  if (account) handleEditMarketplaceAccount(account);
  marketplacesStore.update({ selectedChannel: TRENDYOL, forcedConnection: false, activeTab: "defaults" });
}

/** Opens the catalog mapping screen at the form of the field's kind, about the product's value. */
export function openCatalogFix(
  field: string,
  product: { brand: string | null; category_path: string | null },
  now: number = Date.now(),
): void {
  const kind = catalogFocusKindOf(field);
  const { sourceBrands, sourceCategories } = catalogMappingStore.get();
  const sourceValue =
    kind === "brand"
      ? findSourceBrand(product.brand, sourceBrands)
      : findSourceCategory(product.category_path, sourceCategories);
  if (sourceValue !== null) {
    if (kind === "brand") setBrandSourceValue(sourceValue);
    else setCategorySourceValue(sourceValue);
  }
  setCatalogFocusTarget({ kind, sourceValue, requestedAt: now });
  setActiveView("catalog");
}

/** Opens the product's editor in the product pool, with the pool's search and status cleared. */
export function openProductFix(productId: number): void {
  productListStore.update({ editRequest: productId });
  setProductFilters({ search: "", status: "" });
  void selectProduct(productId);
  setActiveView("products");
}

/**
 * Opens where one readiness gap of a product is closed, from any screen: the Trendyol defaults on
 * the marketplaces screen, the catalog mapping form of the gap's kind, or the product's editor.
 */
export function openGapFix(
  message: string,
  product: { product_id: number; brand: string | null; category_path: string | null },
): void {
  if (isDefaultsIssue(message)) {
    openTrendyolDefaults();
    setActiveView("marketplaces");
    return;
  }
  const field = readinessIssueField(message);
  if (fixTargetOf(field) === "catalog") openCatalogFix(field, product);
  else openProductFix(product.product_id);
}
