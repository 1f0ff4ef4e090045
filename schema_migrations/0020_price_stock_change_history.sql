CREATE TABLE product_change_price_stock_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  change_id INTEGER NOT NULL,
  product_id INTEGER NOT NULL,
  variant_id INTEGER,
  job_id INTEGER,
  marketplace_id INTEGER,
  event_type TEXT NOT NULL,
  status TEXT NOT NULL,
  message TEXT,
  batch_id TEXT,
  batch_status TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (change_id) REFERENCES product_changes (id) ON DELETE CASCADE,
  FOREIGN KEY (product_id) REFERENCES products (id),
  FOREIGN KEY (variant_id) REFERENCES product_variants (id),
  FOREIGN KEY (job_id) REFERENCES jobs (id),
  FOREIGN KEY (marketplace_id) REFERENCES marketplaces (id)
);

CREATE INDEX idx_product_change_price_stock_history_change
  ON product_change_price_stock_history (change_id, created_at DESC);
CREATE INDEX idx_product_change_price_stock_history_job
  ON product_change_price_stock_history (job_id);
