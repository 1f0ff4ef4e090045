#include "core/import/catalog_candidates.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"

namespace kalvento::core::import {
namespace {

template <typename... Values>
std::vector<CatalogCandidateRow> read_candidates(SQLite::Database& db, const char* sql,
                                                 const Values&... values) {
  SQLite::Statement query(db, sql);
  database::bind_values(query, values...);
  std::vector<CatalogCandidateRow> rows;
  while (query.executeStep()) {
    rows.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
  }
  return rows;
}

}  // namespace

std::vector<CatalogCandidateRow> active_local_category_candidates(SQLite::Database& db) {
  return read_candidates(db, R"sql(
SELECT id, full_path AS label FROM local_categories WHERE is_active = 1
ORDER BY full_path, id)sql");
}

std::vector<CatalogCandidateRow> active_local_brand_candidates(SQLite::Database& db) {
  return read_candidates(db, R"sql(
SELECT id, name AS label FROM local_brands WHERE is_active = 1 ORDER BY name, id)sql");
}

std::vector<CatalogCandidateRow> trendyol_category_candidates(SQLite::Database& db) {
  std::vector<CatalogCandidateRow> rows = read_candidates(db, R"sql(
SELECT lc.id, c.label
FROM (SELECT CASE WHEN TRIM(COALESCE(mc.full_path, '')) = '' THEN mc.name ELSE mc.full_path END
               AS label
      FROM marketplace_categories mc
      JOIN marketplaces m ON m.id = mc.marketplace_id AND m.code = 'trendyol'
      WHERE mc.is_leaf = 1) c
JOIN local_categories lc ON lc.full_path = c.label AND lc.is_active = 1
WHERE TRIM(COALESCE(c.label, '')) <> ''
GROUP BY lc.id, c.label
ORDER BY c.label, lc.id)sql");
  return rows.empty() ? active_local_category_candidates(db) : rows;
}

std::vector<CatalogCandidateRow> trendyol_brand_candidates(SQLite::Database& db) {
  std::vector<CatalogCandidateRow> rows = read_candidates(db, R"sql(
SELECT lb.id, mb.name
FROM marketplace_brands mb
JOIN marketplaces m ON m.id = mb.marketplace_id AND m.code = 'trendyol'
JOIN local_brands lb ON lb.normalized_name = mb.normalized_name AND lb.is_active = 1
WHERE mb.is_active = 1 AND TRIM(COALESCE(mb.name, '')) <> ''
GROUP BY lb.id, mb.name
ORDER BY mb.name, lb.id)sql");
  return rows.empty() ? active_local_brand_candidates(db) : rows;
}

std::vector<CatalogCandidateRow> active_local_option_candidates(SQLite::Database& db) {
  return read_candidates(db, R"sql(
SELECT id, name AS label FROM local_options WHERE is_active = 1 ORDER BY name, id)sql");
}

std::vector<CatalogCandidateRow> active_local_option_value_candidates(SQLite::Database& db,
                                                                      std::int64_t option_id) {
  return read_candidates(db, R"sql(
SELECT id, value AS label FROM local_option_values WHERE option_id = ?1 AND is_active = 1
ORDER BY value, id)sql",
                         option_id);
}

}  // namespace kalvento::core::import
