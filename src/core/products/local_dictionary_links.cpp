#include "core/products/local_dictionary_links.h"

#include <SQLiteCpp/Statement.h>

#include "core/catalog/dictionary_text.h"

namespace kalvento::core::products {

std::int64_t ensure_local_brand(SQLite::Database& db, const std::string& brand,
                                const std::string& now) {
  const std::string key = catalog::dictionary_key(brand);
  SQLite::Statement find(db, "SELECT id FROM local_brands WHERE normalized_name = ?1 LIMIT 1");
  find.bind(1, key);
  if (find.executeStep()) return find.getColumn(0).getInt64();

  SQLite::Statement insert(db, R"(
    INSERT INTO local_brands (name, normalized_name, is_active, created_at, updated_at)
    VALUES (?1, ?2, 1, ?3, ?3))");
  insert.bind(1, brand);
  insert.bind(2, key);
  insert.bind(3, now);
  insert.exec();
  return db.getLastInsertRowid();
}

std::int64_t ensure_local_category(SQLite::Database& db, const std::string& category_path,
                                   const std::string& now) {
  const std::string key = catalog::dictionary_key(category_path);
  SQLite::Statement find(db, "SELECT id FROM local_categories WHERE normalized_path = ?1 LIMIT 1");
  find.bind(1, key);
  if (find.executeStep()) return find.getColumn(0).getInt64();

  SQLite::Statement insert(db, R"(
    INSERT INTO local_categories
      (parent_id, name, full_path, normalized_path, is_active, created_at, updated_at)
    VALUES (NULL, ?1, ?1, ?2, 1, ?3, ?3))");
  insert.bind(1, category_path);
  insert.bind(2, key);
  insert.bind(3, now);
  insert.exec();
  return db.getLastInsertRowid();
}

}  // namespace kalvento::core::products
