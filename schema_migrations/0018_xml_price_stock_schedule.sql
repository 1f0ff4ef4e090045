ALTER TABLE xml_sources ADD COLUMN price_stock_check_enabled INTEGER NOT NULL DEFAULT 0;
ALTER TABLE xml_sources ADD COLUMN price_stock_check_interval_minutes INTEGER NOT NULL DEFAULT 240;
ALTER TABLE xml_sources ADD COLUMN last_price_stock_checked_at TEXT;
