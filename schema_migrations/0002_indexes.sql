CREATE INDEX idx_xml_sources_supplier ON xml_sources (supplier_id);
CREATE INDEX idx_field_mappings_source ON xml_field_mappings (xml_source_id);

CREATE INDEX idx_products_supplier ON products (supplier_id);
CREATE INDEX idx_products_source ON products (xml_source_id);
CREATE INDEX idx_products_external_code ON products (external_product_code);
CREATE INDEX idx_products_group_code ON products (group_code);
CREATE INDEX idx_products_status ON products (status);

CREATE INDEX idx_variants_product ON product_variants (product_id);
CREATE INDEX idx_variants_sku ON product_variants (sku);
CREATE INDEX idx_variants_barcode ON product_variants (barcode);
CREATE INDEX idx_variants_external_code ON product_variants (external_variant_code);
CREATE INDEX idx_variants_status ON product_variants (status);

CREATE INDEX idx_changes_status ON product_changes (status);
CREATE INDEX idx_changes_type ON product_changes (change_type);

CREATE INDEX idx_marketplace_categories_marketplace ON marketplace_categories (marketplace_id);
CREATE INDEX idx_marketplace_categories_external
  ON marketplace_categories (marketplace_id, marketplace_category_id);
CREATE INDEX idx_marketplace_brands_marketplace ON marketplace_brands (marketplace_id);
CREATE INDEX idx_marketplace_brands_normalized
  ON marketplace_brands (marketplace_id, normalized_name);
CREATE INDEX idx_brand_mappings_marketplace ON brand_mappings (marketplace_id);
CREATE INDEX idx_category_mappings_marketplace ON category_mappings (marketplace_id);

CREATE INDEX idx_readiness_status ON product_marketplace_readiness (marketplace_id, status);

CREATE INDEX idx_jobs_status_next_run ON jobs (status, next_run_at);
CREATE INDEX idx_jobs_type ON jobs (job_type);
CREATE INDEX idx_jobs_priority ON jobs (priority);

CREATE INDEX idx_logs_created_at ON app_logs (created_at);
