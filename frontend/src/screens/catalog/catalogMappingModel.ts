// The catalog mapping screen's own rules: which marketplace and attribute category the lists are
// for, how a marketplace value travels through its select, the labels of the source fields and
// attributes, and the texts of the message line.
import type { CatalogFocusTarget } from "../../lib/frame/frameState";
import type {
  AttributeMappingDto,
  CatalogSyncResult,
  MarketplaceAttributeValueDto,
  MarketplaceCategoryAttributeDto,
  MarketplaceCategoryDto,
  MarketplaceDto,
} from "../../lib/records/catalog";
import type { MarketplaceAccount } from "../../lib/records/marketplaces";
import { isUsable } from "../../lib/state/marketplaceAccountState";

export const MESSAGES = {
  noMarketplace: "Önce pazaryeri seçin.",
  noValue: "Önce pazaryeri attribute value seçin.",
  categorySaved: "Kategori eşleştirmesi kaydedildi.",
  brandSaved: "Marka eşleştirmesi kaydedildi.",
  attributeSaved: "Attribute eşleştirmesi kaydedildi.",
  valueSaved: "Attribute value eşleştirmesi kaydedildi.",
} as const;

/** The local fields that may supply a marketplace attribute, as the attribute form offers them. */
export const SOURCE_FIELDS: ReadonlyArray<{ value: string; label: string }> = [
  { value: "barcode", label: "Barkod" },
  { value: "sku", label: "SKU" },
  { value: "brand", label: "Marka" },
  { value: "category_path", label: "Kategori" },
  { value: "description", label: "Açıklama" },
  { value: "image_url", label: "Görsel URL" },
  { value: "variant_image_url", label: "Varyant görsel URL" },
  { value: "tax_rate", label: "KDV oranı" },
  { value: "desi", label: "Desi" },
  { value: "weight", label: "Ağırlık" },
  { value: "origin_country", label: "Menşei ülke" },
  { value: "gtin", label: "GTIN / EAN" },
  { value: "option_1_name", label: "Seçenek 1 adı" },
  { value: "option_1_value", label: "Seçenek 1" },
  { value: "option_2_name", label: "Seçenek 2 adı" },
  { value: "option_2_value", label: "Seçenek 2" },
  { value: "option_3_name", label: "Seçenek 3 adı" },
  { value: "option_3_value", label: "Seçenek 3" },
];

/** A stored source field's label; a name not in the list shows as it is. */
export function sourceFieldLabel(field: string): string {
  return SOURCE_FIELDS.find((entry) => entry.value === field)?.label ?? field;
}

/** The marketplace the saves and the cache refresh work on: the chosen one, none when unset. */
export function chosenMarketplaceId(selected: string): number | null {
  const id = Number(selected);
  return Number.isInteger(id) && id !== 0 ? id : null;
}

/**
 * The marketplace the screen starts on: the first listed with an active, verified account (the
 * one the seller works with), else the first listed.
 */
export function startingMarketplace(
  marketplaces: readonly MarketplaceDto[],
  accounts: readonly MarketplaceAccount[],
): MarketplaceDto | null {
  const connected = (marketplace: MarketplaceDto) =>
    accounts.some(
      (account) =>
        account.marketplace_id === marketplace.id && account.is_active === 1 && isUsable(account),
    );
  return marketplaces.find(connected) ?? marketplaces[0] ?? null;
}

/** The marketplace the mapping loader reads: the chosen one, else the first listed. */
export function marketplaceForLists(
  selected: string,
  marketplaces: readonly MarketplaceDto[],
): number | null {
  return chosenMarketplaceId(selected) ?? marketplaces[0]?.id ?? null;
}

/** The marketplace category the attribute forms start from when none is chosen. */
export function attributeCategoryFor(
  state: { attributeCategoryValue: string; categoryTargetValue: string },
  categories: readonly MarketplaceCategoryDto[],
): string {
  if (state.attributeCategoryValue !== "") return state.attributeCategoryValue;
  if (state.categoryTargetValue !== "") return state.categoryTargetValue;
  const leaf = categories.find((category) => category.is_leaf === 1);
  return (leaf ?? categories[0])?.marketplace_category_id ?? "";
}

/** The attribute kept selected when the category still has it, else the category's first. */
export function chosenAttribute(
  attributes: readonly MarketplaceCategoryAttributeDto[],
  kept: string,
): string {
  if (attributes.some((attribute) => attribute.marketplace_attribute_id === kept)) return kept;
  return attributes[0]?.marketplace_attribute_id ?? "";
}

/** A cached category as the selects and suggestions show it. */
export function categoryLabel(category: MarketplaceCategoryDto): string {
  return category.full_path ?? category.name;
}

/** An attribute as its select shows it: required ones marked " *", variant ones " / varyant". */
export function attributeOptionLabel(attribute: MarketplaceCategoryAttributeDto): string {
  return (
    attribute.name +
    (attribute.is_required === 1 ? " *" : "") +
    (attribute.is_variant_attribute === 1 ? " / varyant" : "")
  );
}

/** The type column of the attribute mapping table. */
export function attributeMappingType(mapping: AttributeMappingDto): string {
  return (
    (mapping.is_required === 1 ? "required" : "optional") +
    (mapping.is_variant_attribute === 1 ? " / variant" : "")
  );
}

/** A marketplace value as the value select carries it: the JSON text of its id and name. */
export function encodeMarketplaceValue(value: MarketplaceAttributeValueDto): string {
  return JSON.stringify({ id: value.marketplace_value_id, name: value.value_name });
}

/** The chosen value back from its select: an empty or unreadable text gives no name. */
export function decodeMarketplaceValue(text: string): { id: string | null; name: string } {
  try {
    const parsed: unknown = JSON.parse(text);
    if (parsed !== null && typeof parsed === "object") {
      const { id, name } = parsed as { id?: unknown; name?: unknown };
      return {
        id: typeof id === "string" ? id : null,
        name: typeof name === "string" ? name : "",
      };
    }
  } catch {
    // An empty or broken text chooses nothing.
  }
  return { id: null, name: "" };
}

export function syncMessage(result: CatalogSyncResult): string {
  const account = result.account_id !== null ? `, hesap #${result.account_id}` : "";
  return (
    `${result.marketplace_name} katalog cache güncellendi: ${result.category_count} kategori, ` +
    `${result.brand_count} marka. Adapter: ${result.adapter_code}${account}.`
  );
}

const FOCUS_TEXTS: Record<CatalogFocusTarget["kind"], string> = {
  brand: "Marka eşleştirme alanı hazırlandı.",
  attribute: "Kategori özelliği / seçenek eşleştirme alanı hazırlandı.",
  category: "Kategori eşleştirme alanı hazırlandı.",
};

/** What the message line shows while a focus request is set. */
export function focusMessage(target: CatalogFocusTarget): string {
  const source = target.sourceValue ? ` Kaynak değer: ${target.sourceValue}` : "";
  return FOCUS_TEXTS[target.kind] + source;
}
