CREATE TABLE marketplace_orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marketplace_id INTEGER NOT NULL,
  marketplace_code TEXT NOT NULL,
  marketplace_order_id TEXT NOT NULL,
  order_number TEXT,
  status TEXT NOT NULL,
  buyer_name TEXT,
  buyer_tax_number TEXT,
  buyer_email TEXT,
  buyer_phone TEXT,
  shipping_address TEXT,
  billing_address TEXT,
  currency TEXT NOT NULL DEFAULT 'TRY',
  gross_total REAL NOT NULL DEFAULT 0,
  tax_total REAL NOT NULL DEFAULT 0,
  discount_total REAL NOT NULL DEFAULT 0,
  invoice_status TEXT NOT NULL DEFAULT 'pending',
  ordered_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (marketplace_id, marketplace_order_id),
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE TABLE marketplace_order_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  order_id INTEGER NOT NULL,
  product_id INTEGER,
  variant_id INTEGER,
  marketplace_line_id TEXT,
  sku TEXT,
  barcode TEXT,
  product_name TEXT NOT NULL,
  quantity INTEGER NOT NULL DEFAULT 1,
  unit_price REAL NOT NULL DEFAULT 0,
  tax_rate REAL,
  tax_amount REAL NOT NULL DEFAULT 0,
  line_total REAL NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  FOREIGN KEY (order_id) REFERENCES marketplace_orders (id),
  FOREIGN KEY (product_id) REFERENCES products (id),
  FOREIGN KEY (variant_id) REFERENCES product_variants (id)
);

CREATE TABLE invoices (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  order_id INTEGER NOT NULL,
  provider_code TEXT,
  invoice_type TEXT NOT NULL DEFAULT 'e_arsiv',
  invoice_number TEXT,
  status TEXT NOT NULL DEFAULT 'draft',
  document_url TEXT,
  document_path TEXT,
  marketplace_submission_status TEXT,
  marketplace_submission_message TEXT,
  issued_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (order_id),
  FOREIGN KEY (order_id) REFERENCES marketplace_orders (id)
);

CREATE INDEX idx_marketplace_orders_marketplace ON marketplace_orders (marketplace_id);
CREATE INDEX idx_marketplace_orders_status ON marketplace_orders (status);
CREATE INDEX idx_marketplace_orders_invoice_status ON marketplace_orders (invoice_status);
CREATE INDEX idx_marketplace_orders_ordered_at ON marketplace_orders (ordered_at);
CREATE INDEX idx_marketplace_order_items_order ON marketplace_order_items (order_id);
CREATE INDEX idx_invoices_status ON invoices (status);
CREATE INDEX idx_invoices_order ON invoices (order_id);
