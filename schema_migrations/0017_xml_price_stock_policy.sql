ALTER TABLE xml_sources ADD COLUMN price_stock_update_policy TEXT NOT NULL
  DEFAULT 'auto_price_stock';
