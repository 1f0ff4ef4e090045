// The catalog match analysis of a feed source and the save of its decisions.

export interface XmlCatalogSuggestion {
  id: number;
  label: string;
  score: number;
}

/** A category path, brand or option value of the feed with its proposed or stored target. */
export interface XmlCatalogMatchItem {
  source_value: string;
  product_count: number;
  matched_id: number | null;
  matched_label: string | null;
  score: number;
  will_create_new: boolean;
  is_saved: boolean;
  suggestions: XmlCatalogSuggestion[];
}

export interface XmlOptionMatchItem {
  source_name: string;
  usage_count: number;
  matched_id: number | null;
  matched_label: string | null;
  score: number;
  will_create_new: boolean;
  is_saved: boolean;
  rejected: boolean;
  suggestions: XmlCatalogSuggestion[];
  values: XmlCatalogMatchItem[];
}

export interface XmlCatalogApplySummary {
  category_products_updated: number;
  brand_products_updated: number;
  total_products_updated: number;
  categories_saved: number;
  brands_saved: number;
  options_saved: number;
}

export interface XmlCatalogPreparation {
  categories: XmlCatalogMatchItem[];
  brands: XmlCatalogMatchItem[];
  options: XmlOptionMatchItem[];
  apply_summary: XmlCatalogApplySummary | null;
}

export interface AnalyzeXmlCatalogMatchesRequest {
  xml_source_id: number;
}

export interface SaveXmlCatalogMappingItem {
  source_value: string;
  target_id: number | null;
  target_label: string | null;
  create_new: boolean;
  score: number;
  product_count: number;
}

export interface SaveXmlOptionValueMappingItem {
  source_value: string;
  matched_id: number | null;
  matched_label: string | null;
  create_new: boolean;
}

export interface SaveXmlOptionMappingItem {
  source_name: string;
  matched_id: number | null;
  matched_label: string | null;
  create_new: boolean;
  rejected: boolean;
  values: SaveXmlOptionValueMappingItem[];
}

export interface SaveXmlCatalogMappingsRequest {
  xml_source_id: number;
  categories: SaveXmlCatalogMappingItem[];
  brands: SaveXmlCatalogMappingItem[];
  options: SaveXmlOptionMappingItem[];
}
