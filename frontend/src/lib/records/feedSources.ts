/** A feed source with the counts its list carries; the counts are absent on older rows. */
export interface XmlSource {
  id: number;
  name: string;
  supplier_name?: string | null;
  source_type?: string;
  is_active?: number;
  product_count?: number;
  catalog_pending_count?: number;
  pending_price_stock_changes?: number;
  queued_price_stock_changes?: number;
  failed_price_stock_changes?: number;
  active_import_job_count?: number;
}
