/*
 * Reads the cached marketplace catalog and turns its rows into JSON. Each query function takes its
 * own pooled connection, binds its filters, and copies the rows into plain structs, so results
 * stay valid after the connection is given back. The single-row lookups raise the not-found error
 * when nothing matches, while the list functions answer an empty vector. Nothing here writes to
 * the database.
 */
#include "core/catalog/marketplace_catalog_cache.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"

namespace kalvento::core::catalog {
namespace {

using database::optional_text;
using shared::optional_json;

// Reads the row the statement currently stands on, so the caller must have had a successful step
// first. The queries that use it must select id, code, name and is_active in this order, since the
// columns are taken by position.
MarketplaceDto read_marketplace(const SQLite::Statement& row) {
  return {row.getColumn(0).getInt64(), row.getColumn(1).getString(), row.getColumn(2).getString(),
          row.getColumn(3).getInt64()};
}

}  // namespace

// Replacing the target with an empty object first discards whatever it held before. The ordered
// JSON type keeps keys in the order of insertion, so the order of these assignments is the order
// of the output; the overloads below work the same way.
void to_json(nlohmann::ordered_json& out, const MarketplaceDto& marketplace) {
  out = nlohmann::ordered_json::object();
  out["id"] = marketplace.id;
  out["code"] = marketplace.code;
  out["name"] = marketplace.name;
  out["is_active"] = marketplace.is_active;
}

void to_json(nlohmann::ordered_json& out, const MarketplaceCategoryDto& category) {
  out = nlohmann::ordered_json::object();
  out["id"] = category.id;
  out["marketplace_id"] = category.marketplace_id;
  out["marketplace_category_id"] = category.marketplace_category_id;
  // Nullable columns arrive as std::optional and pass through optional_json, while the required
  // ones are assigned directly. The same split holds for the other optional fields in this file.
  out["parent_category_id"] = optional_json(category.parent_category_id);
  out["name"] = category.name;
  out["full_path"] = optional_json(category.full_path);
  out["is_leaf"] = category.is_leaf;
  out["last_synced_at"] = optional_json(category.last_synced_at);
}

void to_json(nlohmann::ordered_json& out, const MarketplaceBrandDto& brand) {
  out = nlohmann::ordered_json::object();
  out["id"] = brand.id;
  out["marketplace_id"] = brand.marketplace_id;
  out["marketplace_brand_id"] = brand.marketplace_brand_id;
  out["name"] = brand.name;
  out["normalized_name"] = optional_json(brand.normalized_name);
  out["is_active"] = brand.is_active;
  out["last_synced_at"] = optional_json(brand.last_synced_at);
}

void to_json(nlohmann::ordered_json& out, const MarketplaceCategoryAttributeDto& attribute) {
  out = nlohmann::ordered_json::object();
  out["id"] = attribute.id;
  out["marketplace_id"] = attribute.marketplace_id;
  out["marketplace_category_id"] = attribute.marketplace_category_id;
  out["marketplace_attribute_id"] = attribute.marketplace_attribute_id;
  out["name"] = attribute.name;
  out["is_required"] = attribute.is_required;
  out["is_variant_attribute"] = attribute.is_variant_attribute;
  out["allows_custom_value"] = attribute.allows_custom_value;
  out["last_synced_at"] = optional_json(attribute.last_synced_at);
}

void to_json(nlohmann::ordered_json& out, const MarketplaceAttributeValueDto& value) {
  out = nlohmann::ordered_json::object();
  out["id"] = value.id;
  out["marketplace_id"] = value.marketplace_id;
  out["marketplace_attribute_id"] = value.marketplace_attribute_id;
  out["marketplace_value_id"] = optional_json(value.marketplace_value_id);
  out["value_name"] = value.value_name;
  out["normalized_value"] = optional_json(value.normalized_value);
}

std::vector<MarketplaceDto> list_marketplaces(const database::PoolHandle& db) {
  // The connection is declared before the statement on purpose: locals are destroyed in reverse
  // order, so the statement is finalized before its connection goes back to the pool. The other
  // queries here keep the same order.
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, R"(
    SELECT id, code, name, is_active FROM marketplaces WHERE is_active = 1 ORDER BY name ASC)");
  std::vector<MarketplaceDto> marketplaces;
  while (query.executeStep()) marketplaces.push_back(read_marketplace(query));
  return marketplaces;
}

MarketplaceDto get_marketplace(const database::PoolHandle& db, std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  // There is no filter on is_active, unlike in the list above, so an id that is already known
  // still resolves after its marketplace was switched off.
  SQLite::Statement query(*connection,
                          "SELECT id, code, name, is_active FROM marketplaces WHERE id = ?1");
  query.bind(1, marketplace_id);
  // Without this check the columns would be read from a statement that has no current row.
  if (!query.executeStep()) database::throw_row_not_found();
  return read_marketplace(query);
}

MarketplaceDto get_offered_marketplace(const database::PoolHandle& db, std::string_view code) {
  database::PooledConnection connection = db->acquire();
  // Ordering by id with LIMIT 1 makes the choice stable if several active rows share a code: of
  // the ids 4 and 9, row 4 is answered. An inactive row with the same code is passed over, even if
  // its id is lower.
  SQLite::Statement query(*connection, R"(
    SELECT id, code, name, is_active FROM marketplaces WHERE code = ?1 AND is_active = 1
    ORDER BY id ASC LIMIT 1)");
  // The view is copied into a std::string because a string_view need not end in a null character,
  // and the owned string carries its own length into the bind.
  query.bind(1, std::string(code));
  if (!query.executeStep()) database::throw_row_not_found();
  return read_marketplace(query);
}

std::vector<MarketplaceCategoryDto> list_marketplace_categories(const database::PoolHandle& db,
                                                                std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  // COALESCE replaces only NULL: a row without a path sorts by its name among the paths of the
  // others, while an empty path counts as a path and sorts before longer texts. The limit applies
  // after the sorting, so with 620 categories the last 120 in this order are left out, not the
  // newest ones.
  SQLite::Statement query(*connection, R"(
    SELECT id, marketplace_id, marketplace_category_id, parent_category_id, name, full_path,
           is_leaf, last_synced_at
    FROM marketplace_categories
    WHERE marketplace_id = ?1
    ORDER BY COALESCE(full_path, name) ASC, id ASC
    LIMIT 500)");
  query.bind(1, marketplace_id);
  std::vector<MarketplaceCategoryDto> categories;
  while (query.executeStep()) {
    // The braces fill the struct in the order of its fields, which must match the SELECT list.
    // Swapping two text columns in only one of the two places would still compile and would mix up
    // the values. Parameters count from 1, columns from 0.
    categories.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                          query.getColumn(2).getString(), optional_text(query.getColumn(3)),
                          query.getColumn(4).getString(), optional_text(query.getColumn(5)),
                          query.getColumn(6).getInt64(), optional_text(query.getColumn(7))});
  }
  return categories;
}

std::vector<MarketplaceBrandDto> list_marketplace_brands(const database::PoolHandle& db,
                                                         std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  // Inactive brands are filtered before the limit, so they take up none of the 500 places, and
  // is_active is 1 in each row answered here.
  SQLite::Statement query(*connection, R"(
    SELECT id, marketplace_id, marketplace_brand_id, name, normalized_name, is_active,
           last_synced_at
    FROM marketplace_brands
    WHERE marketplace_id = ?1 AND is_active = 1
    ORDER BY name ASC, id ASC
    LIMIT 500)");
  query.bind(1, marketplace_id);
  std::vector<MarketplaceBrandDto> brands;
  while (query.executeStep()) {
    brands.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                      query.getColumn(2).getString(), query.getColumn(3).getString(),
                      optional_text(query.getColumn(4)), query.getColumn(5).getInt64(),
                      optional_text(query.getColumn(6))});
  }
  return brands;
}

std::vector<MarketplaceCategoryAttributeDto> list_marketplace_category_attributes(
    const database::PoolHandle& db, std::int64_t marketplace_id,
    std::string_view marketplace_category_id) {
  database::PooledConnection connection = db->acquire();
  // The flags are stored as 0 and 1, so DESC puts 1 first. The required flag decides before the
  // variant flag: a required attribute that is not a variant one (1, 0) comes before an optional
  // variant one (0, 1). No limit is set, so no attribute of the category is cut off, including the
  // optional ones at the end.
  SQLite::Statement query(*connection, R"(
    SELECT id, marketplace_id, marketplace_category_id, marketplace_attribute_id, name,
           is_required, is_variant_attribute, allows_custom_value, last_synced_at
    FROM marketplace_category_attributes
    WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
    ORDER BY is_required DESC, is_variant_attribute DESC, name ASC, id ASC)");
  query.bind(1, marketplace_id);
  // The category id is the marketplace's own text id, not the integer id of the cached category
  // row. It also has to be paired with the marketplace, since the query treats a category id as
  // meaningful only within one.
  query.bind(2, std::string(marketplace_category_id));
  std::vector<MarketplaceCategoryAttributeDto> attributes;
  while (query.executeStep()) {
    attributes.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                          query.getColumn(2).getString(), query.getColumn(3).getString(),
                          query.getColumn(4).getString(), query.getColumn(5).getInt64(),
                          query.getColumn(6).getInt64(), query.getColumn(7).getInt64(),
                          optional_text(query.getColumn(8))});
  }
  return attributes;
}

std::vector<MarketplaceAttributeValueDto> list_marketplace_attribute_values(
    const database::PoolHandle& db, std::int64_t marketplace_id,
    std::string_view marketplace_attribute_id) {
  database::PooledConnection connection = db->acquire();
  // The filter names no category, so two categories that share an attribute id get the same
  // values. Rows without a marketplace value id are listed too, which is why that column is read
  // as optional.
  SQLite::Statement query(*connection, R"(
    SELECT id, marketplace_id, marketplace_attribute_id, marketplace_value_id, value_name,
           normalized_value
    FROM marketplace_attribute_values
    WHERE marketplace_id = ?1 AND marketplace_attribute_id = ?2
    ORDER BY value_name ASC, id ASC
    LIMIT 500)");
  query.bind(1, marketplace_id);
  query.bind(2, std::string(marketplace_attribute_id));
  std::vector<MarketplaceAttributeValueDto> values;
  while (query.executeStep()) {
    values.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                      query.getColumn(2).getString(), optional_text(query.getColumn(3)),
                      query.getColumn(4).getString(), optional_text(query.getColumn(5))});
  }
  return values;
}

}  // namespace kalvento::core::catalog
