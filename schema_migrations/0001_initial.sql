CREATE TABLE suppliers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  code TEXT,
  website TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE xml_sources (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  supplier_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  source_type TEXT NOT NULL,
  source_url TEXT,
  file_path TEXT,
  auth_type TEXT DEFAULT 'none',
  auth_username TEXT,
  auth_password_encrypted TEXT,
  product_node_path TEXT,
  variant_mode TEXT NOT NULL DEFAULT 'single',
  group_code_field TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_imported_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (supplier_id) REFERENCES suppliers (id)
);

CREATE TABLE xml_field_mappings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xml_source_id INTEGER NOT NULL,
  source_field_path TEXT NOT NULL,
  target_field TEXT NOT NULL,
  transform_type TEXT,
  default_value TEXT,
  is_required INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (xml_source_id) REFERENCES xml_sources (id)
);

CREATE TABLE import_batches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xml_source_id INTEGER NOT NULL,
  status TEXT NOT NULL,
  total_items INTEGER NOT NULL DEFAULT 0,
  imported_items INTEGER NOT NULL DEFAULT 0,
  failed_items INTEGER NOT NULL DEFAULT 0,
  started_at TEXT,
  finished_at TEXT,
  error_message TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (xml_source_id) REFERENCES xml_sources (id)
);

CREATE TABLE raw_import_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  import_batch_id INTEGER NOT NULL,
  xml_source_id INTEGER NOT NULL,
  external_product_code TEXT,
  external_variant_code TEXT,
  group_code TEXT,
  raw_payload TEXT NOT NULL,
  payload_hash TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  error_message TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (import_batch_id) REFERENCES import_batches (id),
  FOREIGN KEY (xml_source_id) REFERENCES xml_sources (id)
);

CREATE TABLE products (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  supplier_id INTEGER NOT NULL,
  xml_source_id INTEGER NOT NULL,
  external_product_code TEXT,
  group_code TEXT,
  name TEXT NOT NULL,
  description TEXT,
  brand TEXT,
  category_path TEXT,
  status TEXT NOT NULL DEFAULT 'active',
  data_hash TEXT,
  last_seen_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (supplier_id) REFERENCES suppliers (id),
  FOREIGN KEY (xml_source_id) REFERENCES xml_sources (id)
);

CREATE TABLE product_variants (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_id INTEGER NOT NULL,
  external_variant_code TEXT,
  sku TEXT,
  barcode TEXT,
  option_1_name TEXT,
  option_1_value TEXT,
  option_2_name TEXT,
  option_2_value TEXT,
  option_3_name TEXT,
  option_3_value TEXT,
  purchase_price REAL,
  sale_price REAL,
  calculated_price REAL,
  currency TEXT NOT NULL DEFAULT 'TRY',
  tax_rate REAL DEFAULT 20,
  stock_quantity INTEGER NOT NULL DEFAULT 0,
  weight REAL,
  desi REAL,
  status TEXT NOT NULL DEFAULT 'active',
  data_hash TEXT,
  last_seen_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (product_id) REFERENCES products (id)
);

CREATE TABLE product_images (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_id INTEGER NOT NULL,
  variant_id INTEGER,
  image_url TEXT NOT NULL,
  local_path TEXT,
  sort_order INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'remote',
  created_at TEXT NOT NULL,
  FOREIGN KEY (product_id) REFERENCES products (id),
  FOREIGN KEY (variant_id) REFERENCES product_variants (id)
);

CREATE TABLE product_snapshots (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_id INTEGER NOT NULL,
  variant_id INTEGER,
  snapshot_type TEXT NOT NULL,
  data_hash TEXT NOT NULL,
  price_hash TEXT,
  stock_hash TEXT,
  content_hash TEXT,
  image_hash TEXT,
  snapshot_payload TEXT NOT NULL,
  created_at TEXT NOT NULL,
  FOREIGN KEY (product_id) REFERENCES products (id),
  FOREIGN KEY (variant_id) REFERENCES product_variants (id)
);

CREATE TABLE product_changes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_id INTEGER NOT NULL,
  variant_id INTEGER,
  change_type TEXT NOT NULL,
  old_value TEXT,
  new_value TEXT,
  detected_at TEXT NOT NULL,
  processed_at TEXT,
  status TEXT NOT NULL DEFAULT 'pending',
  FOREIGN KEY (product_id) REFERENCES products (id),
  FOREIGN KEY (variant_id) REFERENCES product_variants (id)
);

CREATE TABLE marketplaces (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE marketplace_accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  credentials_encrypted TEXT,
  settings TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE marketplace_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  marketplace_category_id TEXT NOT NULL,
  parent_category_id TEXT,
  name TEXT NOT NULL,
  full_path TEXT,
  is_leaf INTEGER NOT NULL DEFAULT 0,
  last_synced_at TEXT,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE marketplace_brands (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  marketplace_brand_id TEXT NOT NULL,
  name TEXT NOT NULL,
  normalized_name TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_synced_at TEXT,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE marketplace_category_attributes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  marketplace_category_id TEXT NOT NULL,
  marketplace_attribute_id TEXT NOT NULL,
  name TEXT NOT NULL,
  is_required INTEGER NOT NULL DEFAULT 0,
  is_variant_attribute INTEGER NOT NULL DEFAULT 0,
  allows_custom_value INTEGER NOT NULL DEFAULT 0,
  last_synced_at TEXT,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE marketplace_attribute_values (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  marketplace_attribute_id TEXT NOT NULL,
  marketplace_value_id TEXT,
  value_name TEXT NOT NULL,
  normalized_value TEXT,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE brand_mappings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  supplier_id INTEGER,
  marketplace_id INTEGER NOT NULL,
  source_brand TEXT NOT NULL,
  marketplace_brand_id TEXT NOT NULL,
  confidence_score REAL,
  is_approved INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (supplier_id) REFERENCES suppliers (id),
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE category_mappings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  supplier_id INTEGER,
  marketplace_id INTEGER NOT NULL,
  source_category_path TEXT NOT NULL,
  marketplace_category_id TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (supplier_id) REFERENCES suppliers (id),
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE attribute_mappings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  marketplace_category_id TEXT NOT NULL,
  source_field TEXT NOT NULL,
  marketplace_attribute_id TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE product_marketplace_readiness (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  product_id INTEGER NOT NULL,
  status TEXT NOT NULL,
  missing_fields TEXT,
  checked_at TEXT NOT NULL,
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id),
  FOREIGN KEY (product_id) REFERENCES products (id)
);

CREATE TABLE jobs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  job_type TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  priority INTEGER NOT NULL DEFAULT 100,
  payload TEXT,
  related_entity_type TEXT,
  related_entity_id INTEGER,
  attempt_count INTEGER NOT NULL DEFAULT 0,
  max_attempts INTEGER NOT NULL DEFAULT 3,
  next_run_at TEXT,
  locked_at TEXT,
  locked_by TEXT,
  error_message TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE app_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  level TEXT NOT NULL,
  source TEXT NOT NULL,
  message TEXT NOT NULL,
  context TEXT,
  created_at TEXT NOT NULL
);

INSERT INTO marketplaces (code, name) VALUES
  ('trendyol', 'Trendyol'),
  ('pazarama', 'Pazarama'),
  ('opencart', 'Opencart'),
  ('woocommerce', 'WooCommerce');
