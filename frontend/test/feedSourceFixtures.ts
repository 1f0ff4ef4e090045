// Records shaped like the feed commands' answers, for the tests of the screens that show them.
import type { ImportResult, XmlSource } from "../src/lib/records/feedSources";

/** A URL source of supplier 1 with nothing imported yet and the default policies. */
export function xmlSourceRecord(id: number, fields: Partial<XmlSource> = {}): XmlSource {
  return {
    id,
    supplier_id: 1,
    supplier_name: "Deniz Tekstil",
    name: `K${id}`,
    source_type: "url",
    source_url: `https://tedarikci.example/feed-${id}.xml`,
    file_path: null,
    product_node_path: "/Urunler/Urun",
    variant_mode: "nested",
    group_code_field: null,
    is_active: 1,
    product_count: 0,
    catalog_category_ready_count: 0,
    catalog_brand_ready_count: 0,
    catalog_ready_count: 0,
    catalog_pending_count: 0,
    last_imported_at: null,
    missing_product_policy: "passive_stock_zero_after_grace",
    missing_grace_days: 2,
    missing_drop_threshold_percent: 70,
    missing_send_stock_zero: 1,
    missing_auto_passive: 1,
    price_stock_update_policy: "auto_price_stock",
    price_stock_check_enabled: 0,
    price_stock_check_interval_minutes: 240,
    last_price_stock_checked_at: null,
    last_import_status: null,
    pending_price_stock_changes: 0,
    queued_price_stock_changes: 0,
    failed_price_stock_changes: 0,
    last_price_stock_change_at: null,
    active_import_job_status: null,
    active_import_job_count: 0,
    last_import_total_items: 0,
    last_import_imported_items: 0,
    last_import_failed_items: 0,
    last_import_created_items: 0,
    last_import_updated_items: 0,
    last_import_skipped_items: 0,
    created_at: "2025-03-07T08:00:00Z",
    updated_at: "2025-03-07T08:00:00Z",
    ...fields,
  };
}

/** A run that wrote nothing and found nothing missing. */
export function importResultRecord(fields: Partial<ImportResult> = {}): ImportResult {
  return {
    batch_id: 1,
    total_items: 0,
    imported_items: 0,
    failed_items: 0,
    created_items: 0,
    updated_items: 0,
    skipped_items: 0,
    product_node_path: "/Urunler/Urun",
    first_error_message: null,
    items: [],
    missing_summary: {
      previous_product_count: 0,
      xml_product_count: 0,
      missing_products: 0,
      missing_variants: 0,
      passive_products: 0,
      stock_zero_variants: 0,
      marketplace_jobs_queued: 0,
      safety_blocked: false,
      message: null,
    },
    price_stock_summary: {
      changed_products: 0,
      changed_variants: 0,
      marketplace_jobs_queued: 0,
      message: null,
    },
    ...fields,
  };
}
