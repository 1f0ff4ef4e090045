// The local catalog dictionary's records: brands, the category tree, options and their values.

export interface LocalBrandDto {
  id: number;
  name: string;
  product_count: number;
}

export interface LocalCategoryDto {
  id: number;
  parent_id: number | null;
  name: string;
  full_path: string;
  product_count: number;
}

export interface LocalOptionDto {
  id: number;
  name: string;
  value_count: number;
}

export interface LocalOptionValueDto {
  id: number;
  option_id: number;
  value: string;
}

export interface SaveLocalBrandRequest {
  name: string;
}

export interface UpdateLocalBrandRequest extends SaveLocalBrandRequest {
  id: number;
}

export interface SaveLocalCategoryRequest {
  parent_id: number | null;
  name: string;
}

export interface UpdateLocalCategoryRequest extends SaveLocalCategoryRequest {
  id: number;
}

/** The request of the delete commands of the dictionary. */
export interface DictionaryIdRequest {
  id: number;
}

export interface SaveLocalOptionRequest {
  name: string;
}

export interface SaveLocalOptionValueRequest {
  option_id: number;
  value: string;
}

/** The answer of a Trendyol pull into the dictionary. */
export interface LocalCatalogSyncResult {
  marketplace_name: string;
  category_count: number;
  brand_count: number;
}

// The marketplace catalog cache, its sync and the mappings of the catalog mapping screen. Flags are
// the integers 0 and 1 as the back end stores them.

export interface MarketplaceDto {
  id: number;
  code: string;
  name: string;
  is_active: number;
}

export interface MarketplaceCategoryDto {
  id: number;
  marketplace_id: number;
  marketplace_category_id: string;
  parent_category_id: string | null;
  name: string;
  full_path: string | null;
  is_leaf: number;
  last_synced_at: string | null;
}

/** The cached categories, brands and values lists answer at most this many rows each. */
export const MARKETPLACE_CACHE_LIST_CAP = 500;

export interface MarketplaceBrandDto {
  id: number;
  marketplace_id: number;
  marketplace_brand_id: string;
  name: string;
  normalized_name: string | null;
  is_active: number;
  last_synced_at: string | null;
}

export interface MarketplaceCategoryAttributeDto {
  id: number;
  marketplace_id: number;
  marketplace_category_id: string;
  marketplace_attribute_id: string;
  name: string;
  is_required: number;
  is_variant_attribute: number;
  allows_custom_value: number;
  last_synced_at: string | null;
}

export interface MarketplaceAttributeValueDto {
  id: number;
  marketplace_id: number;
  marketplace_attribute_id: string;
  marketplace_value_id: string | null;
  value_name: string;
  normalized_value: string | null;
}

export interface CatalogSyncResult {
  marketplace_id: number;
  marketplace_name: string;
  adapter_code: string;
  account_id: number | null;
  category_count: number;
  brand_count: number;
  synced_at: string;
}

export interface SourceCategoryDto {
  category_path: string;
  product_count: number;
}

export interface SourceBrandDto {
  brand: string;
  product_count: number;
}

export interface CategoryMappingDto {
  id: number;
  marketplace_id: number;
  marketplace_name: string;
  source_category_path: string;
  marketplace_category_id: string;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export interface BrandMappingDto {
  id: number;
  marketplace_id: number;
  marketplace_name: string;
  source_brand: string;
  marketplace_brand_id: string;
  confidence_score: number | null;
  is_approved: number;
  created_at: string;
  updated_at: string;
}

export interface AttributeMappingDto {
  id: number;
  marketplace_id: number;
  marketplace_category_id: string;
  source_field: string;
  marketplace_attribute_id: string;
  marketplace_attribute_name: string | null;
  is_required: number | null;
  is_variant_attribute: number | null;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export interface AttributeValueMappingDto {
  id: number;
  marketplace_id: number;
  marketplace_category_id: string;
  marketplace_attribute_id: string;
  marketplace_attribute_name: string | null;
  source_value: string;
  marketplace_value_id: string | null;
  marketplace_value_name: string;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export interface SaveCategoryMappingRequest {
  marketplace_id: number;
  source_category_path: string;
  marketplace_category_id: string;
}

export interface SaveBrandMappingRequest {
  marketplace_id: number;
  source_brand: string;
  marketplace_brand_id: string;
}

export interface SaveAttributeMappingRequest {
  marketplace_id: number;
  marketplace_category_id: string;
  source_field: string;
  marketplace_attribute_id: string;
}

export interface SaveAttributeValueMappingRequest {
  marketplace_id: number;
  marketplace_category_id: string;
  marketplace_attribute_id: string;
  source_value: string;
  marketplace_value_id: string | null;
  marketplace_value_name: string;
}
