// The pages' own rules: what the forms send, which parents a category may move under, which values
// an option card shows, and the texts of the message line.
import type {
  LocalBrandDto,
  LocalCatalogSyncResult,
  LocalCategoryDto,
  LocalOptionDto,
  LocalOptionValueDto,
} from "../../lib/records/catalog";

export const MESSAGES = {
  brandSaved: "Marka kaydedildi.",
  brandUpdated: "Marka güncellendi.",
  brandDeleted: "Marka silindi.",
  categorySaved: "Kategori kaydedildi.",
  categoryUpdated: "Kategori güncellendi.",
  categoryDeleted: "Kategori silindi.",
  optionSaved: "Seçenek kaydedildi.",
  optionValueSaved: "Seçenek değeri kaydedildi.",
  noOption: "Önce seçenek ekleyin.",
} as const;

export function categorySyncMessage(result: LocalCatalogSyncResult): string {
  return `${result.marketplace_name} üzerinden ${result.category_count} kategori güncellendi.`;
}

export function brandSyncMessage(result: LocalCatalogSyncResult): string {
  return `${result.marketplace_name} üzerinden ${result.brand_count} marka güncellendi.`;
}

/** A parent chosen in a select, as the category commands take it: empty means top level. */
export function parentIdOrNull(text: string): number | null {
  return text === "" ? null : Number(text);
}

/** The option a new value goes under: the chosen one, else the first listed; null when none. */
export function optionIdForValue(
  chosen: string,
  options: readonly LocalOptionDto[],
): number | null {
  const id = Number(chosen) || options[0]?.id || 0;
  return id === 0 ? null : id;
}

/** What the value form's option select shows: the chosen option, else the first listed. */
export function shownOptionId(chosen: string, options: readonly LocalOptionDto[]): string {
  if (chosen !== "") return chosen;
  return options[0] ? String(options[0].id) : "";
}

/** Whether `category` is `root` itself or lies below it by path. */
function isInSubtree(category: LocalCategoryDto, root: LocalCategoryDto): boolean {
  return category.id === root.id || category.full_path.startsWith(`${root.full_path} > `);
}

/** The parents a category may be moved under: none of its own subtree. */
export function parentChoices(
  categories: readonly LocalCategoryDto[],
  row: LocalCategoryDto,
): LocalCategoryDto[] {
  return categories.filter((category) => !isInSubtree(category, row));
}

export const OPTION_CHIP_LIMIT = 12;

/** The values an option card shows: the first few of that option, in list order. */
export function optionValueChips(
  values: readonly LocalOptionValueDto[],
  optionId: number,
): LocalOptionValueDto[] {
  return values.filter((value) => value.option_id === optionId).slice(0, OPTION_CHIP_LIMIT);
}

/** A brand row in edit mode and its edited name. */
export interface BrandEdit {
  id: number;
  name: string;
}

/** A category row in edit mode: its edited name and chosen parent id as text. */
export interface CategoryEdit {
  id: number;
  name: string;
  parentId: string;
}

export function startBrandEdit(brand: LocalBrandDto): BrandEdit {
  return { id: brand.id, name: brand.name };
}

export function startCategoryEdit(category: LocalCategoryDto): CategoryEdit {
  return {
    id: category.id,
    name: category.name,
    parentId: category.parent_id === null ? "" : String(category.parent_id),
  };
}
