// The local dictionary's records as these pages read them.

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

/** The answer of a Trendyol pull into the dictionary. */
export interface LocalCatalogSyncResult {
  marketplace_name: string;
  category_count: number;
  brand_count: number;
}
