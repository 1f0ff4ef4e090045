/*
 * Reads id and label rows from the SQLite catalog tables as candidate lists for matching. Plain
 * lists come straight from the local tables, while the Trendyol lists pair local ids with cached
 * marketplace labels: categories join in SQL, brands join in memory on a normalised key. The two
 * Trendyol lists also have a single-entry form, where the caller prepares the statement from the
 * SQL text given here and passes it back for each entry. When a Trendyol list comes out empty, the
 * candidate functions fall back to the active local entries.
 */
#include "core/import/catalog_candidates.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/catalog/dictionary_text.h"
#include "core/database/sql_values.h"

namespace kalvento::core::import {
namespace {

// Columns are read by position, so a query passed here must select the id first and the label
// second.
std::vector<CatalogCandidateRow> read_rows(SQLite::Statement& query) {
  std::vector<CatalogCandidateRow> rows;
  while (query.executeStep()) {
    rows.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
  }
  return rows;
}

template <typename... Values>
std::vector<CatalogCandidateRow> read_candidates(SQLite::Database& db, const char* sql,
                                                 const Values&... values) {
  SQLite::Statement query(db, sql);
  database::bind_values(query, values...);
  return read_rows(query);
}

// A prepared statement read afresh with the values, and left reset, so that it holds back no
// commit.
template <typename... Values>
std::vector<CatalogCandidateRow> read_prepared(SQLite::Statement& query, const Values&... values) {
  // SQLite refuses to bind to a statement that is still mid-run, as one is when an earlier read
  // threw before its final reset.
  query.tryReset();
  database::bind_values(query, values...);
  std::vector<CatalogCandidateRow> rows = read_rows(query);
  query.tryReset();
  return rows;
}

// A blank full_path falls back to the name, so a leaf with '' and 'Shoes' meets the local path
// 'Shoes'. TRIM only tests for blankness: the label is joined exactly as stored. The text ends
// inside its WHERE clause so that a further condition can be appended before the ordering.
constexpr const char* kTrendyolCategories = R"sql(
SELECT DISTINCT lc.id, c.label
FROM (SELECT CASE WHEN TRIM(COALESCE(mc.full_path, '')) = '' THEN mc.name ELSE mc.full_path END
               AS label
      FROM marketplace_categories mc
      JOIN marketplaces m ON m.id = mc.marketplace_id AND m.code = 'trendyol'
      WHERE mc.is_leaf = 1) c
JOIN local_categories lc ON lc.full_path = c.label AND lc.is_active = 1
WHERE TRIM(COALESCE(c.label, '')) <> '')sql";
constexpr const char* kByIdThenLabel = " ORDER BY 1, 2";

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

std::vector<CatalogCandidateRow> trendyol_category_rows(SQLite::Database& db) {
  // The joined string is a temporary that lives until the call returns, which covers the whole
  // read.
  return read_candidates(db, (std::string(kTrendyolCategories) + kByIdThenLabel).c_str());
}

const std::string& trendyol_category_rows_of_sql() {
  static const std::string sql =
      std::string(kTrendyolCategories) + " AND lc.id = ?1" + kByIdThenLabel;
  return sql;
}

std::vector<CatalogCandidateRow> trendyol_category_rows_of(SQLite::Statement& prepared,
                                                           const CatalogCandidateRow& local) {
  return read_prepared(prepared, local.id);
}

std::vector<CatalogCandidateRow> trendyol_brand_rows(SQLite::Database& db) {
  // A brand pull leaves some 200,000 brands on each side: reading both lists whole and joining
  // them here costs a fraction of looking each key up in the other's index.
  MatchWords keys;
  std::vector<std::string> names;           // of the cached brands, in reading order
  std::vector<std::uint32_t> first_of_key;  // by key number: a cached brand's place plus one
  std::vector<std::uint32_t> next_of_name;  // by place: the next with the same key, plus one
  SQLite::Statement cached(db, R"sql(
SELECT normalized_name, name FROM marketplace_brands NOT INDEXED
WHERE marketplace_id = (SELECT id FROM marketplaces WHERE code = 'trendyol')
  AND is_active = 1 AND normalized_name IS NOT NULL AND TRIM(COALESCE(name, '')) <> '')sql");
  while (cached.executeStep()) {
    const SQLite::Column key = cached.getColumn(0);
    const std::uint32_t number = keys.number(std::string_view(key.getText(), key.getBytes()));
    // Key numbers run from 0 without gaps, so a number equal to the size is a key seen for the
    // first time, and its chain starts empty.
    if (number == first_of_key.size()) first_of_key.push_back(0);
    // Each brand goes to the front of its key's chain. With places 0 and 1 sharing key 0,
    // first_of_key[0] becomes 1, then 2, and next_of_name is {0, 1}: the walk below visits place
    // 1, then place 0, and stops at 0.
    next_of_name.push_back(first_of_key[number]);
    first_of_key[number] = static_cast<std::uint32_t>(names.size() + 1);
    names.push_back(cached.getColumn(1).getString());
  }
  if (names.empty()) return {};

  std::vector<CatalogCandidateRow> rows;
  // Local brands are keyed by the dictionary's rule, which keeps letters the feed matching folds:
  // they meet the cached brands under their names' matching key.
  SQLite::Statement local(db, R"sql(
SELECT name, id FROM local_brands NOT INDEXED WHERE is_active = 1)sql");
  while (local.executeStep()) {
    const SQLite::Column name = local.getColumn(0);
    const std::optional<std::uint32_t> number =
        keys.find(catalog::catalog_match_key(std::string_view(name.getText(), name.getBytes())));
    if (!number) continue;
    // One local brand gives a row for each cached name under its key, all with the same local id.
    for (std::uint32_t place = first_of_key[*number]; place != 0; place = next_of_name[place - 1]) {
      rows.push_back({local.getColumn(1).getInt64(), names[place - 1]});
    }
  }
  // Sorting brings equal pairs together, which std::unique needs, and gives the same id and label
  // order as the category list.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return std::tie(a.id, a.label) < std::tie(b.id, b.label);
  });
  rows.erase(
      std::unique(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.id == b.id && a.label == b.label; }),
      rows.end());
  return rows;
}

// The id in ?1 is only echoed into the first column; the rows are chosen by the key in ?2 alone,
// so nothing here checks that the local brand exists or is active.
const std::string& trendyol_brand_rows_of_sql() {
  static const std::string sql = R"sql(
SELECT DISTINCT ?1, mb.name
FROM marketplace_brands mb
JOIN marketplaces m ON m.id = mb.marketplace_id AND m.code = 'trendyol'
WHERE mb.normalized_name = ?2 AND mb.is_active = 1 AND TRIM(COALESCE(mb.name, '')) <> ''
ORDER BY 2)sql";
  return sql;
}

std::vector<CatalogCandidateRow> trendyol_brand_rows_of(SQLite::Statement& prepared,
                                                        const CatalogCandidateRow& local) {
  // The key is made from the label, so `local` must carry the local brand's own name.
  return read_prepared(prepared, local.id, catalog::catalog_match_key(local.label));
}

std::vector<CatalogCandidateRow> trendyol_category_candidates(SQLite::Database& db) {
  std::vector<CatalogCandidateRow> rows = trendyol_category_rows(db);
  return rows.empty() ? active_local_category_candidates(db) : rows;
}

std::vector<CatalogCandidateRow> trendyol_brand_candidates(SQLite::Database& db) {
  // A single Trendyol row is enough to rule out the fallback, and local brands without a cached
  // counterpart are then no candidates.
  std::vector<CatalogCandidateRow> rows = trendyol_brand_rows(db);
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
