// Where a readiness gap or a marketplace error is fixed: the Trendyol account's defaults on this
// screen, the catalog mapping screen at the form of the gap's kind with its source value chosen,
// or the product's editor in the product pool.
import { setActiveView, setCatalogFocusTarget } from "../../lib/frame/frameState";
import { attempt, listAnswer } from "../../lib/loading";
import { marketplaceAccountStore } from "../../lib/state/marketplaceAccountState";
import { productListStore, selectProduct, setProductFilters } from "../../lib/state/productListState";
import {
  catalogMappingStore,
  setBrandSourceValue,
  setCategorySourceValue,
} from "../catalog";
import { handleEditMarketplaceAccount } from "./accountFormActions";
import { TRENDYOL, trendyolAccountOf } from "./marketplaceOverview";
import { marketplacesStore } from "./marketplacesState";
import {
  attributeGapOf,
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

/**
 * Opens the catalog mapping screen at the form of the field's kind, about the product's value, on
 * the marketplace the gap was found for. For a category or attribute gap the attribute forms are
 * first set to the marketplace category the product's path is mapped to, with the attribute (and
 * the local value) the message names, so the screen's own load on showing keeps them.
 */
export async function openCatalogFix(
  field: string,
  product: { brand: string | null; category_path: string | null },
  marketplaceId: number | null,
  message: string,
): Promise<void> {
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
  if (marketplaceId !== null) catalogMappingStore.update({ selectedMarketplaceId: String(marketplaceId) });
  if (kind !== "brand" && marketplaceId !== null && product.category_path) {
    await focusMappedCategory(marketplaceId, product.category_path.trim(), attributeGapOf(message));
  }
  setCatalogFocusTarget({ kind, sourceValue, requestedAt: Date.now() });
  setActiveView("catalog");
}

/** Sets the attribute forms to the product's mapped marketplace category and the gap's attribute. */
async function focusMappedCategory(
  marketplaceId: number,
  categoryPath: string,
  gap: ReturnType<typeof attributeGapOf>,
): Promise<void> {
  const found = await attempt(async () => {
    const mappings = await listAnswer("list_category_mappings", { marketplaceId });
    const mapping = mappings.find(
      (entry) => entry.source_category_path === categoryPath && entry.is_active === 1,
    );
    if (!mapping) return null;
    const categoryId = mapping.marketplace_category_id;
    const attributes = gap
      ? await listAnswer("list_marketplace_category_attributes", {
          marketplaceId,
          marketplaceCategoryId: categoryId,
        })
      : [];
    const attribute = attributes.find((entry) => entry.name === gap?.name);
    return { categoryId, attributeId: attribute?.marketplace_attribute_id ?? "" };
  });
  if (!found.ok || !found.value) return;
  catalogMappingStore.update({
    attributeCategoryValue: found.value.categoryId,
    attributeTargetValue: found.value.attributeId,
    ...(gap?.value ? { attributeSourceValue: gap.value } : {}),
  });
}

/** Opens the product's editor in the product pool, with the pool's search and status cleared. */
export function openProductFix(productId: number): void {
  productListStore.update({ editRequest: productId });
  setProductFilters({ search: "", status: "" });
  void selectProduct(productId);
  setActiveView("products");
}

/**
 * Opens where one readiness gap of a product on a marketplace is closed, from any screen: the
 * Trendyol defaults on the marketplaces screen, the catalog mapping form of the gap's kind, or the
 * product's editor.
 */
export function openGapFix(
  message: string,
  product: { product_id: number; brand: string | null; category_path: string | null },
  marketplaceId: number | null,
): void {
  if (isDefaultsIssue(message)) {
    openTrendyolDefaults();
    setActiveView("marketplaces");
    return;
  }
  const field = readinessIssueField(message);
  if (fixTargetOf(field) === "catalog") void openCatalogFix(field, product, marketplaceId, message);
  else openProductFix(product.product_id);
}
