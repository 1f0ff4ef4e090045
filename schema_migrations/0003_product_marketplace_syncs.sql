CREATE TABLE product_marketplace_syncs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  product_id INTEGER NOT NULL,
  marketplace_id INTEGER NOT NULL,
  marketplace_code TEXT NOT NULL,
  external_product_id TEXT,
  last_publish_status TEXT,
  last_publish_message TEXT,
  last_published_at TEXT,
  last_price_stock_status TEXT,
  last_price_stock_message TEXT,
  last_price_stock_synced_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (product_id, marketplace_id),
  FOREIGN KEY (product_id) REFERENCES products (id),
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE INDEX idx_product_marketplace_syncs_product
  ON product_marketplace_syncs (product_id);
CREATE INDEX idx_product_marketplace_syncs_marketplace
  ON product_marketplace_syncs (marketplace_id);
