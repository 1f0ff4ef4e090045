/** A feed source with the counts its list carries; the counts are absent on older rows. */
export interface XmlSource {
  id: number;
  name: string;
  supplier_id?: number;
  supplier_name?: string | null;
  source_type?: string;
  source_url?: string | null;
  file_path?: string | null;
  product_node_path?: string | null;
  is_active?: number;
  product_count?: number;
  catalog_pending_count?: number;
  pending_price_stock_changes?: number;
  queued_price_stock_changes?: number;
  failed_price_stock_changes?: number;
  active_import_job_count?: number;
}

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
