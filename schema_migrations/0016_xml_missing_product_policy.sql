ALTER TABLE xml_sources ADD COLUMN missing_product_policy TEXT NOT NULL
  DEFAULT 'passive_stock_zero_after_grace';
ALTER TABLE xml_sources ADD COLUMN missing_grace_days INTEGER NOT NULL DEFAULT 2;
ALTER TABLE xml_sources ADD COLUMN missing_drop_threshold_percent REAL NOT NULL DEFAULT 70;
ALTER TABLE xml_sources ADD COLUMN missing_send_stock_zero INTEGER NOT NULL DEFAULT 1;
ALTER TABLE xml_sources ADD COLUMN missing_auto_passive INTEGER NOT NULL DEFAULT 1;

ALTER TABLE products ADD COLUMN missing_since TEXT;
ALTER TABLE products ADD COLUMN missing_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE products ADD COLUMN missing_last_checked_at TEXT;

ALTER TABLE product_variants ADD COLUMN missing_since TEXT;
ALTER TABLE product_variants ADD COLUMN missing_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE product_variants ADD COLUMN missing_last_checked_at TEXT;

CREATE INDEX idx_products_xml_missing ON products (xml_source_id, missing_since, status);
CREATE INDEX idx_variants_missing ON product_variants (product_id, missing_since, status);
