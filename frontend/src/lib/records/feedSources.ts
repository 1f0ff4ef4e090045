// The feed sources' records: suppliers and sources with their live counts, an import's result,
// the health report, and the requests that change a source.

/** The company whose products a feed brings in. */
export interface SupplierDto {
  id: number;
  name: string;
  code: string | null;
  website: string | null;
  is_active: number;
  created_at: string;
  updated_at: string;
}

export interface CreateSupplierRequest {
  name: string;
  code: string | null;
  website: string | null;
}

/** A feed source with its settings, its policies and the live counts of what it brought in. */
export interface XmlSource {
  id: number;
  supplier_id: number;
  supplier_name: string;
  name: string;
  source_type: string;
  source_url: string | null;
  file_path: string | null;
  product_node_path: string | null;
  variant_mode: string;
  group_code_field: string | null;
  is_active: number;
  product_count: number;
  catalog_category_ready_count: number;
  catalog_brand_ready_count: number;
  catalog_ready_count: number;
  catalog_pending_count: number;
  last_imported_at: string | null;
  missing_product_policy: string;
  missing_grace_days: number;
  missing_drop_threshold_percent: number;
  missing_send_stock_zero: number;
  missing_auto_passive: number;
  price_stock_update_policy: string;
  price_stock_check_enabled: number;
  price_stock_check_interval_minutes: number;
  last_price_stock_checked_at: string | null;
  last_import_status: string | null;
  pending_price_stock_changes: number;
  queued_price_stock_changes: number;
  failed_price_stock_changes: number;
  last_price_stock_change_at: string | null;
  active_import_job_status: string | null;
  active_import_job_count: number;
  last_import_total_items: number;
  last_import_imported_items: number;
  last_import_failed_items: number;
  last_import_created_items: number;
  last_import_updated_items: number;
  last_import_skipped_items: number;
  /** The last batch's failure, or the warnings of a batch that ran through; null when none. */
  last_import_message: string | null;
  created_at: string;
  updated_at: string;
}

export interface CreateXmlSourceRequest {
  supplier_id: number;
  name: string;
  source_type: string;
  source_url: string | null;
  file_path: string | null;
  product_node_path: string | null;
  variant_mode: string;
  group_code_field: string | null;
}

/** What became of one record of an import run. */
export interface ImportItemResult {
  /** "success", "skipped" or "failed". */
  status: string;
  outcome: string | null;
  product_name: string | null;
  external_product_code: string | null;
  external_variant_code: string | null;
  group_code: string | null;
  message: string | null;
  /** The product the record was written to; null unless it succeeded. */
  product_id: number | null;
}

export interface MissingProductSummary {
  previous_product_count: number;
  xml_product_count: number;
  missing_products: number;
  missing_variants: number;
  passive_products: number;
  stock_zero_variants: number;
  marketplace_jobs_queued: number;
  safety_blocked: boolean;
  message: string | null;
}

export interface PriceStockChangeSummary {
  changed_products: number;
  changed_variants: number;
  marketplace_jobs_queued: number;
  message: string | null;
}

/** One finished import run of a feed source. */
export interface ImportResult {
  batch_id: number;
  total_items: number;
  imported_items: number;
  failed_items: number;
  created_items: number;
  updated_items: number;
  skipped_items: number;
  product_node_path: string;
  first_error_message: string | null;
  /** What the run could read only in part, for the whole feed. */
  warnings: string[];
  /** At most a bounded number of the records, failures first; the counts cover every record. */
  items: ImportItemResult[];
  /** Says that `items` lists only some of the records; null when it lists them all. */
  items_note: string | null;
  missing_summary: MissingProductSummary;
  price_stock_summary: PriceStockChangeSummary;
  /** Products the run inserted, each once however many records (variant rows) it took. */
  created_products: number;
  /** Products the catalog held before that the run wrote, each once. */
  updated_products: number;
}

/** A raw feed category or brand value that has no marketplace mapping yet. */
export interface XmlSourceHealthCatalogIssue {
  source_value: string;
  product_count: number;
  best_candidate: string | null;
  score: number;
  severity: string;
  explanation: string;
  action_label: string;
  /**
   * "local" while some of its products lack their local link (the catalog step decides it);
   * "marketplace" when all have it and only the Trendyol mapping of that local entry is missing.
   */
  missing_link: "local" | "marketplace";
}

/** One problem of one product of a feed source. */
export interface XmlSourceHealthProductIssue {
  product_id: number;
  product_name: string;
  sku: string | null;
  barcode: string | null;
  category_path: string | null;
  brand: string | null;
  issue_type: string;
  explanation: string;
  action_label: string;
}

export interface XmlSourceHealthReport {
  xml_source_id: number;
  product_count: number;
  variant_count: number;
  category_ready_count: number;
  category_missing_count: number;
  brand_ready_count: number;
  brand_missing_count: number;
  catalog_ready_count: number;
  catalog_pending_count: number;
  image_missing_count: number;
  price_missing_count: number;
  stock_missing_count: number;
  barcode_missing_count: number;
  unmatched_categories: XmlSourceHealthCatalogIssue[];
  unmatched_brands: XmlSourceHealthCatalogIssue[];
  sample_product_issues: XmlSourceHealthProductIssue[];
}

/** A request naming one feed source. */
export interface XmlSourceIdRequest {
  xml_source_id: number;
}

/**
 * The eight policy settings of a source. A number field left empty travels as null, which the
 * back end refuses with its reader's message.
 */
export interface UpdateXmlSourceMissingPolicyRequest {
  xml_source_id: number;
  missing_product_policy: string;
  missing_grace_days: number | null;
  missing_drop_threshold_percent: number | null;
  missing_send_stock_zero: boolean;
  missing_auto_passive: boolean;
  price_stock_update_policy: string;
  price_stock_check_enabled: boolean;
  price_stock_check_interval_minutes: number | null;
}

export interface DeleteXmlSourceRequest {
  id: number;
  delete_products: boolean;
}

/** How many source rows a delete removed: 1, or 0 when the source was already gone. */
export interface DeleteXmlSourceResult {
  deleted_count: number;
}
