#include "core/catalog/source_values.h"

#include <SQLiteCpp/Statement.h>

namespace kalvento::core::catalog {
namespace {

template <typename Dto>
std::vector<Dto> source_groups(const database::PoolHandle& db, const char* sql) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, sql);
  std::vector<Dto> groups;
  while (query.executeStep()) {
    groups.push_back({query.getColumn(0).getString(), query.getColumn(1).getInt64()});
  }
  return groups;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const SourceCategoryDto& source) {
  out = nlohmann::ordered_json{{"category_path", source.category_path},
                               {"product_count", source.product_count}};
}

void to_json(nlohmann::ordered_json& out, const SourceBrandDto& source) {
  out = nlohmann::ordered_json{{"brand", source.brand}, {"product_count", source.product_count}};
}

// The products are counted per stored text first, in the order of that text's index, and the
// counts of texts that are the same once trimmed are then added up: trimming every product's text
// before grouping read and sorted the whole table.
std::vector<SourceCategoryDto> list_source_categories(const database::PoolHandle& db) {
  return source_groups<SourceCategoryDto>(db, R"(
    SELECT trim_whitespace(category_path) AS source, SUM(stored_count) AS product_count
    FROM (SELECT category_path, COUNT(*) AS stored_count FROM products GROUP BY category_path)
    WHERE trim_whitespace(category_path) <> ''
    GROUP BY source
    ORDER BY product_count DESC, source ASC
    LIMIT 200)");
}

std::vector<SourceBrandDto> list_source_brands(const database::PoolHandle& db) {
  return source_groups<SourceBrandDto>(db, R"(
    SELECT trim_whitespace(brand) AS source, SUM(stored_count) AS product_count
    FROM (SELECT brand, COUNT(*) AS stored_count FROM products GROUP BY brand)
    WHERE trim_whitespace(brand) <> ''
    GROUP BY source
    ORDER BY product_count DESC, source ASC
    LIMIT 200)");
}

}  // namespace kalvento::core::catalog
