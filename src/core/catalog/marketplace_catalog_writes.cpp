/*
 * Writes fetched catalog data into the cache tables and gives categories without attributes a
 * default set. The functions work on the caller's connection and open no transaction themselves,
 * so the caller decides what commits together. Known categories and brands are rewritten in place
 * and keep their row id, new ones are inserted, and rows absent from the input stay untouched with
 * their older sync time.
 */
#include "core/catalog/marketplace_catalog_writes.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <array>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/catalog/dictionary_text.h"
#include "core/database/sql_values.h"

namespace kalvento::core::catalog {
namespace {

// The views do not own their text, so they may only point at data that outlives the table, such as
// the string literals used below. The flags are ints because they are bound unchanged as 0 or 1.
struct DefaultAttribute {
  std::string_view id;
  std::string_view name;
  int is_required;
  int is_variant_attribute;
  int allows_custom_value;
  std::vector<std::string_view> values;
};

const std::array<DefaultAttribute, 3>& default_attributes() {
  // Built on the first call and shared afterwards; returning a reference avoids copying the value
  // vectors for each category. The ids become part of the stored value ids, so changing one would
  // make later seeding add new values beside the old ones.
  static const std::array<DefaultAttribute, 3> attributes = {{
      {"color", "Renk", 1, 1, 0, {"Siyah", "Beyaz", "Mavi", "Kırmızı"}},
      {"size", "Beden", 1, 1, 0, {"S", "M", "L", "XL"}},
      {"material", "Materyal", 0, 0, 1, {"Pamuk", "Polyester", "Deri"}},
  }};
  return attributes;
}

// The categories of the marketplace that have attributes, read once: the attribute table has no
// index, so a count per category would read the whole table once per leaf.
std::unordered_set<std::string> categories_with_attributes(SQLite::Database& db,
                                                           std::int64_t marketplace_id) {
  SQLite::Statement query(db, R"(
    SELECT DISTINCT marketplace_category_id FROM marketplace_category_attributes
    WHERE marketplace_id = ?1)");
  query.bind(1, marketplace_id);
  std::unordered_set<std::string> categories;
  while (query.executeStep()) categories.insert(query.getColumn(0).getString());
  return categories;
}

// (attribute id, value id) of the marketplace's stored values.
std::set<std::pair<std::string, std::string>> stored_value_ids(SQLite::Database& db,
                                                               std::int64_t marketplace_id) {
  // Rows with a NULL value id are left out because the set is compared only with generated ids,
  // which are never NULL.
  SQLite::Statement query(db, R"(
    SELECT marketplace_attribute_id, marketplace_value_id FROM marketplace_attribute_values
    WHERE marketplace_id = ?1 AND marketplace_value_id IS NOT NULL)");
  query.bind(1, marketplace_id);
  std::set<std::pair<std::string, std::string>> ids;
  while (query.executeStep()) {
    ids.emplace(query.getColumn(0).getString(), query.getColumn(1).getString());
  }
  return ids;
}

// The marketplace's brands by their marketplace id, the oldest row of an id winning. The brand
// table has no index on that id, so one read here replaces a scan per brand.
std::unordered_map<std::string, std::int64_t> brand_rows(SQLite::Database& db,
                                                         std::int64_t marketplace_id) {
  SQLite::Statement query(db, R"(
    SELECT marketplace_brand_id, id FROM marketplace_brands WHERE marketplace_id = ?1
    ORDER BY id ASC)");
  query.bind(1, marketplace_id);
  std::unordered_map<std::string, std::int64_t> rows;
  while (query.executeStep()) {
    // emplace leaves an existing entry alone, so together with the ascending order the first row
    // wins: for rows 3 and 9 with the same brand id, the map keeps 3.
    rows.emplace(query.getColumn(0).getString(), query.getColumn(1).getInt64());
  }
  return rows;
}

}  // namespace

void upsert_marketplace_categories(
    SQLite::Database& db, std::int64_t marketplace_id,
    const std::vector<marketplaces::MarketplaceCatalogCategory>& categories,
    const std::string& synced_at) {
  // The lookup runs again for each category, so it also sees rows inserted earlier in the same
  // call. A category id that occurs twice in the input is inserted once and then updated, and the
  // later entry's texts remain.
  SQLite::Statement find(db, R"(
    SELECT id FROM marketplace_categories
    WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
    ORDER BY id ASC LIMIT 1)");
  SQLite::Statement update(db, R"(
    UPDATE marketplace_categories
    SET parent_category_id = ?1, name = ?2, full_path = ?3, is_leaf = ?4, last_synced_at = ?5
    WHERE id = ?6)");
  SQLite::Statement insert(db, R"(
    INSERT INTO marketplace_categories
      (marketplace_id, marketplace_category_id, parent_category_id, name, full_path, is_leaf,
       last_synced_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
  // Bound once, outside the loop: resetting a statement clears its result but keeps its bindings.
  find.bind(1, marketplace_id);
  for (const auto& category : categories) {
    find.reset();
    find.bind(2, category.marketplace_category_id);
    const bool found = find.executeStep();
    // The id is copied out before the reset below, because column values can be read only while
    // the statement stands on a row. That reset also ends the read before the table is written.
    const std::int64_t id = found ? find.getColumn(0).getInt64() : 0;
    find.reset();
    if (found) {
      // A statement that has run must be reset before it takes new bindings; otherwise SQLite
      // reports misuse. The other prepared statements in these loops follow the same rule.
      update.reset();
      database::bind_optional(update, 1, category.parent_category_id);
      update.bind(2, category.name);
      update.bind(3, category.full_path);
      update.bind(4, category.is_leaf ? 1 : 0);
      update.bind(5, synced_at);
      update.bind(6, id);
      update.exec();
    } else {
      insert.reset();
      insert.bind(1, marketplace_id);
      insert.bind(2, category.marketplace_category_id);
      database::bind_optional(insert, 3, category.parent_category_id);
      insert.bind(4, category.name);
      insert.bind(5, category.full_path);
      insert.bind(6, category.is_leaf ? 1 : 0);
      insert.bind(7, synced_at);
      insert.exec();
    }
  }
}

void upsert_marketplace_brands(SQLite::Database& db, std::int64_t marketplace_id,
                               const std::vector<marketplaces::MarketplaceCatalogBrand>& brands,
                               const std::string& synced_at) {
  std::unordered_map<std::string, std::int64_t> rows = brand_rows(db, marketplace_id);
  // Setting is_active to 1 brings back a brand that had been switched off as soon as the payload
  // contains it again. A brand missing from the payload is not switched off.
  SQLite::Statement update(db, R"(
    UPDATE marketplace_brands
    SET name = ?1, normalized_name = ?2, is_active = 1, last_synced_at = ?3
    WHERE id = ?4)");
  SQLite::Statement insert(db, R"(
    INSERT INTO marketplace_brands
      (marketplace_id, marketplace_brand_id, name, normalized_name, is_active, last_synced_at)
    VALUES (?1, ?2, ?3, ?4, 1, ?5))");
  // The values shared by all brands are bound once here; the loop binds only the parameters that
  // differ, and a reset keeps these.
  update.bind(3, synced_at);
  insert.bind(1, marketplace_id);
  insert.bind(5, synced_at);
  for (const auto& brand : brands) {
    // Under the feed matching's key, which a local brand's name meets them under.
    const std::string key = catalog_match_key(brand.name);
    if (const auto row = rows.find(brand.marketplace_brand_id); row != rows.end()) {
      update.reset();
      update.bind(1, brand.name);
      update.bind(2, key);
      update.bind(4, row->second);
      update.exec();
    } else {
      insert.reset();
      insert.bind(2, brand.marketplace_brand_id);
      insert.bind(3, brand.name);
      insert.bind(4, key);
      insert.exec();
      // The new row joins the map so that the same brand id later in the list takes the update
      // branch instead of adding a second row. The row id has to be read right after the insert,
      // before another insert on this connection replaces it.
      rows.emplace(brand.marketplace_brand_id, db.getLastInsertRowid());
    }
  }
}

void seed_default_category_attributes(SQLite::Database& db, std::int64_t marketplace_id,
                                      const std::vector<std::string>& marketplace_category_ids,
                                      const std::string& synced_at) {
  // Both sets are read before the loop and kept current by the inserts into them, so they describe
  // the tables throughout the call without further queries.
  std::unordered_set<std::string> seeded = categories_with_attributes(db, marketplace_id);
  std::set<std::pair<std::string, std::string>> values = stored_value_ids(db, marketplace_id);
  SQLite::Statement attribute(db, R"(
    INSERT INTO marketplace_category_attributes
      (marketplace_id, marketplace_category_id, marketplace_attribute_id, name, is_required,
       is_variant_attribute, allows_custom_value, last_synced_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
  SQLite::Statement value(db, R"(
    INSERT INTO marketplace_attribute_values
      (marketplace_id, marketplace_attribute_id, marketplace_value_id, value_name,
       normalized_value)
    VALUES (?1, ?2, ?3, ?4, ?5))");
  attribute.bind(1, marketplace_id);
  attribute.bind(8, synced_at);
  value.bind(1, marketplace_id);
  for (const std::string& category_id : marketplace_category_ids) {
    // The insertion fails both for a category that already had attributes and for an id repeated
    // in the list. One stored attribute is enough to skip the category entirely; a partial set is
    // not filled up.
    if (!seeded.insert(category_id).second) continue;
    for (const DefaultAttribute& defaults : default_attributes()) {
      attribute.reset();
      attribute.bind(2, category_id);
      attribute.bind(3, std::string(defaults.id));
      attribute.bind(4, std::string(defaults.name));
      attribute.bind(5, defaults.is_required);
      attribute.bind(6, defaults.is_variant_attribute);
      attribute.bind(7, defaults.allows_custom_value);
      attribute.exec();
      for (const std::string_view name : defaults.values) {
        const std::string key = dictionary_key(name);
        std::string value_id = fmt::format("{}-{}", defaults.id, key);
        // Values belong to the attribute and not to the category, so they are written only once
        // per marketplace. The first category seeded adds three attributes and at most 4 + 4 + 3 =
        // 11 values; a second one adds its three attributes and finds all the value ids present.
        // Two names with the same key under one attribute would also share an id, and only the
        // first would be stored.
        if (!values.emplace(std::string(defaults.id), value_id).second) continue;
        value.reset();
        value.bind(2, std::string(defaults.id));
        value.bind(3, value_id);
        value.bind(4, std::string(name));
        value.bind(5, key);
        value.exec();
      }
    }
  }
}

}  // namespace kalvento::core::catalog
