// A feed's analysis, the preview of a field template and the stored field mappings, as the feed
// set-up reads them.

/**
 * A leaf field under the product element; `name` is its path relative to that element. Its values
 * recur across products when one of them stands in two or more product elements of the sample
 * (sizes and colours do, a variant's own codes do not).
 */
export interface XmlFieldCandidate {
  path: string;
  name: string;
  repeat_count: number;
  repeats_across_products: boolean;
}

/** The values of one field in the feed's first product element. */
export interface XmlSampleField {
  path: string;
  name: string;
  value: string;
  values: string[];
  repeat_count: number;
}

export interface XmlNodeCandidate {
  path: string;
  count: number;
  depth: number;
  score: number;
  matched_fields: string[];
}

export interface XmlAnalysis {
  sample_bytes: number;
  suggested_product_node_path: string | null;
  suggested_variant_mode: string;
  suggested_variant_node_path: string | null;
  variant_confidence: number;
  confidence: number;
  node_candidates: XmlNodeCandidate[];
  field_candidates: XmlFieldCandidate[];
  sample_fields: XmlSampleField[];
}

export interface SimulatedVariant {
  external_variant_code: string | null;
  sku: string | null;
  barcode: string | null;
  option_1_name: string | null;
  option_1_value: string | null;
  option_2_name: string | null;
  option_2_value: string | null;
  option_3_name: string | null;
  option_3_value: string | null;
  stock_quantity: number | null;
  sale_price: number | null;
  purchase_price: number | null;
  currency: string | null;
  tax_rate: number | null;
  desi: number | null;
  image_url: string | null;
}

export interface SimulatedProduct {
  name: string | null;
  brand: string | null;
  category_path: string | null;
  external_product_code: string | null;
  group_code: string | null;
  description: string | null;
  images: string[];
  variants: SimulatedVariant[];
  warnings: string[];
}

export interface XmlImportSimulation {
  product_node_path: string;
  variant_node_path: string | null;
  products: SimulatedProduct[];
  warnings: string[];
}

/** One stored field mapping of a source. */
export interface FieldMappingDto {
  id: number;
  xml_source_id: number;
  source_field_path: string;
  target_field: string;
  transform_type: string | null;
  default_value: string | null;
  is_required: number;
  created_at: string;
  updated_at: string;
}

/** One mapping as the save and the template preview send it. */
export interface SaveFieldMappingItem {
  source_field_path: string;
  target_field: string;
  transform_type: string | null;
  default_value: string | null;
  is_required: boolean;
}

export interface AnalyzeXmlUrlRequest {
  source_url: string;
}

/** A saved source tried with its saved field template. */
export interface SimulateXmlSourceRequest {
  xml_source_id: number;
  limit?: number | null;
}

export interface SimulateXmlTemplateRequest {
  source_url: string;
  product_node_path: string;
  mappings: SaveFieldMappingItem[];
  limit: number;
}

export interface SaveFieldMappingsRequest {
  xml_source_id: number;
  mappings: SaveFieldMappingItem[];
}

export interface UpdateXmlSourceProductNodePathRequest {
  xml_source_id: number;
  product_node_path: string;
}
