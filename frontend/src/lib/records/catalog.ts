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
