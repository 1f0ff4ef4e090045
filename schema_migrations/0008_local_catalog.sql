CREATE TABLE local_brands (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  normalized_name TEXT NOT NULL UNIQUE,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE local_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent_id INTEGER,
  name TEXT NOT NULL,
  full_path TEXT NOT NULL,
  normalized_path TEXT NOT NULL UNIQUE,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (parent_id) REFERENCES local_categories (id)
);

ALTER TABLE products ADD COLUMN local_brand_id INTEGER;
ALTER TABLE products ADD COLUMN local_category_id INTEGER;

CREATE INDEX idx_local_brands_normalized ON local_brands (normalized_name);
CREATE INDEX idx_local_categories_normalized ON local_categories (normalized_path);
CREATE INDEX idx_products_local_brand ON products (local_brand_id);
CREATE INDEX idx_products_local_category ON products (local_category_id);

-- Products stored before the dictionary existed get one entry per distinct trimmed,
-- lower-cased text. An empty time text counts as no time.
INSERT OR IGNORE INTO local_brands (name, normalized_name, is_active, created_at, updated_at)
SELECT TRIM(brand),
       LOWER(TRIM(brand)),
       1,
       COALESCE(MIN(NULLIF(created_at, '')), CURRENT_TIMESTAMP),
       COALESCE(MAX(NULLIF(updated_at, '')), CURRENT_TIMESTAMP)
FROM products
WHERE TRIM(brand) <> ''
GROUP BY LOWER(TRIM(brand));

UPDATE products
SET local_brand_id = (
  SELECT local_brands.id FROM local_brands
  WHERE local_brands.normalized_name = LOWER(TRIM(products.brand))
  ORDER BY local_brands.id
  LIMIT 1
)
WHERE TRIM(brand) <> '';

INSERT OR IGNORE INTO local_categories
  (parent_id, name, full_path, normalized_path, is_active, created_at, updated_at)
SELECT NULL,
       TRIM(category_path),
       TRIM(category_path),
       LOWER(TRIM(category_path)),
       1,
       COALESCE(MIN(NULLIF(created_at, '')), CURRENT_TIMESTAMP),
       COALESCE(MAX(NULLIF(updated_at, '')), CURRENT_TIMESTAMP)
FROM products
WHERE TRIM(category_path) <> ''
GROUP BY LOWER(TRIM(category_path));

UPDATE products
SET local_category_id = (
  SELECT local_categories.id FROM local_categories
  WHERE local_categories.normalized_path = LOWER(TRIM(products.category_path))
  ORDER BY local_categories.id
  LIMIT 1
)
WHERE TRIM(category_path) <> '';
