/*
 * Reads and stores, per marketplace, which marketplace category or brand id a product's text
 * stands for, with parallel functions for the two kinds. A save checks the profile, trims both
 * texts, resolves the typed target against the marketplace catalog, writes under an IMMEDIATE
 * transaction, and answers with a fresh list. The write functions neither trim, resolve nor open a
 * transaction, so a caller that already holds one can use them directly, but must then supply a
 * trimmed source and a resolved id itself. The list functions take a pooled connection of their
 * own, which is why a save gives its connection back before calling them.
 */
#include "core/catalog/category_brand_mappings.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/catalog/marketplace_targets.h"
#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::catalog {

using shared::required_field;

// An ordered_json object keeps insertion order, so the order of these assignments is the order of
// the keys in the output. The flag goes out as the stored integer, not as a JSON boolean.
void to_json(nlohmann::ordered_json& out, const CategoryMappingDto& mapping) {
  out = nlohmann::ordered_json::object();
  out["id"] = mapping.id;
  out["marketplace_id"] = mapping.marketplace_id;
  out["marketplace_name"] = mapping.marketplace_name;
  out["source_category_path"] = mapping.source_category_path;
  out["marketplace_category_id"] = mapping.marketplace_category_id;
  out["is_active"] = mapping.is_active;
  out["created_at"] = mapping.created_at;
  out["updated_at"] = mapping.updated_at;
}

void to_json(nlohmann::ordered_json& out, const BrandMappingDto& mapping) {
  out = nlohmann::ordered_json::object();
  out["id"] = mapping.id;
  out["marketplace_id"] = mapping.marketplace_id;
  out["marketplace_name"] = mapping.marketplace_name;
  out["source_brand"] = mapping.source_brand;
  out["marketplace_brand_id"] = mapping.marketplace_brand_id;
  // The confidence is the one field of this DTO that may be empty, so it alone goes through
  // optional_json.
  out["confidence_score"] = shared::optional_json(mapping.confidence_score);
  out["is_approved"] = mapping.is_approved;
  out["created_at"] = mapping.created_at;
  out["updated_at"] = mapping.updated_at;
}

// Takes the texts as they were sent. Trimming and the lookup of the target happen in
// save_category_mapping, so a request read here is not yet fit for write_category_mapping.
void from_json(const nlohmann::json& in, SaveCategoryMappingRequest& request) {
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.source_category_path = required_field<std::string>(in, "source_category_path");
  request.marketplace_category_id = required_field<std::string>(in, "marketplace_category_id");
}

void from_json(const nlohmann::json& in, SaveBrandMappingRequest& request) {
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.source_brand = required_field<std::string>(in, "source_brand");
  request.marketplace_brand_id = required_field<std::string>(in, "marketplace_brand_id");
}

std::vector<CategoryMappingDto> list_category_mappings(const database::PoolHandle& db,
                                                       std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  // The inner join supplies the marketplace's name and also drops mappings whose marketplace row
  // is gone. Rows changed at the same instant are ordered by id, the higher first, so the order
  // stays stable between calls.
  SQLite::Statement query(*connection, R"(
    SELECT cm.id, cm.marketplace_id, m.name, cm.source_category_path, cm.marketplace_category_id,
           cm.is_active, cm.created_at, cm.updated_at
    FROM category_mappings cm
    JOIN marketplaces m ON m.id = cm.marketplace_id
    WHERE cm.marketplace_id = ?1
    ORDER BY cm.updated_at DESC, cm.id DESC)");
  query.bind(1, marketplace_id);
  std::vector<CategoryMappingDto> mappings;
  while (query.executeStep()) {
    // The braces fill CategoryMappingDto by position, so the SELECT's columns must follow the
    // struct's field order. Swapping two text columns would still compile and put the values in
    // the wrong fields.
    mappings.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                        query.getColumn(2).getString(), query.getColumn(3).getString(),
                        query.getColumn(4).getString(), query.getColumn(5).getInt64(),
                        query.getColumn(6).getString(), query.getColumn(7).getString()});
  }
  return mappings;
}

std::vector<BrandMappingDto> list_brand_mappings(const database::PoolHandle& db,
                                                 std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, R"(
    SELECT bm.id, bm.marketplace_id, m.name, bm.source_brand, bm.marketplace_brand_id,
           bm.confidence_score, bm.is_approved, bm.created_at, bm.updated_at
    FROM brand_mappings bm
    JOIN marketplaces m ON m.id = bm.marketplace_id
    WHERE bm.marketplace_id = ?1
    ORDER BY bm.updated_at DESC, bm.id DESC)");
  query.bind(1, marketplace_id);
  std::vector<BrandMappingDto> mappings;
  while (query.executeStep()) {
    // Filled by position like the category list. Column 5, the confidence, may be NULL and is read
    // as an optional, so that a missing score is not turned into 0.
    mappings.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                        query.getColumn(2).getString(), query.getColumn(3).getString(),
                        query.getColumn(4).getString(),
                        database::optional_double(query.getColumn(5)),
                        query.getColumn(6).getInt64(), query.getColumn(7).getString(),
                        query.getColumn(8).getString()});
  }
  return mappings;
}

void write_category_mapping(SQLite::Database& db, std::int64_t marketplace_id,
                            const std::string& source, const std::string& marketplace_category_id,
                            const std::string& now) {
  // Since the schema allows several rows for one key, the lowest id is chosen: with rows 4 and 9
  // for the same source, row 4 is updated and row 9 stays as it is. The comparison is exact, so an
  // untrimmed source would miss the stored row and add a second one.
  if (const auto id = database::query_int64(db, R"(
        SELECT id FROM category_mappings WHERE marketplace_id = ?1 AND source_category_path = ?2
        ORDER BY id ASC LIMIT 1)",
                                            marketplace_id, source)) {
    // Setting is_active to 1 brings a switched-off mapping back into use. created_at is left out
    // on purpose of the SET list, which is how the row keeps its creation time.
    database::execute(db, R"(
      UPDATE category_mappings SET marketplace_category_id = ?1, is_active = 1, updated_at = ?2
      WHERE id = ?3)",
                      marketplace_category_id, now, *id);
  } else {
    // ?4 is used twice, so a new row starts with equal creation and change times.
    database::execute(db, R"(
      INSERT INTO category_mappings
        (marketplace_id, source_category_path, marketplace_category_id, is_active, created_at,
         updated_at)
      VALUES (?1, ?2, ?3, 1, ?4, ?4))",
                      marketplace_id, source, marketplace_category_id, now);
  }
}

void write_brand_mapping(SQLite::Database& db, std::int64_t marketplace_id,
                         const std::string& source, const std::string& marketplace_brand_id,
                         std::optional<double> confidence, const std::string& now) {
  if (const auto id = database::query_int64(db, R"(
        SELECT id FROM brand_mappings WHERE marketplace_id = ?1 AND source_brand = ?2
        ORDER BY id ASC LIMIT 1)",
                                            marketplace_id, source)) {
    // COALESCE keeps the stored score when no confidence is given: a row at 0.8 stays at 0.8 for
    // an empty argument and becomes 0.95 when 0.95 is passed. Approval is set in either case.
    database::execute(db, R"(
      UPDATE brand_mappings
      SET marketplace_brand_id = ?1, confidence_score = COALESCE(?2, confidence_score),
          is_approved = 1, updated_at = ?3
      WHERE id = ?4)",
                      marketplace_brand_id, confidence, now, *id);
  } else {
    // Without a given confidence the new row gets 1.0, whereas the update above falls back to the
    // row's own score.
    database::execute(db, R"(
      INSERT INTO brand_mappings
        (marketplace_id, source_brand, marketplace_brand_id, confidence_score, is_approved,
         created_at, updated_at)
      VALUES (?1, ?2, ?3, COALESCE(?4, 1.0), 1, ?5, ?5))",
                      marketplace_id, source, marketplace_brand_id, confidence, now);
  }
}

std::vector<CategoryMappingDto> save_category_mapping(const ProfileScope& profile,
                                                      const SaveCategoryMappingRequest& request) {
  // Runs before anything else, so a profile that reads a main catalog is refused before a
  // connection is taken.
  profile.ensure_catalog_owner();
  const std::string source =
      shared::required_trimmed(request.source_category_path, "Kaynak kategori");
  const std::string target =
      shared::required_trimmed(request.marketplace_category_id, "Pazaryeri kategori");
  {
    // The inner block returns the connection to the pool before list_category_mappings acquires
    // one, so a save does not hold two at once. Within it the transaction is declared after the
    // connection and therefore ends first.
    database::PooledConnection connection = profile.db->acquire();
    // The target is resolved before the transaction starts, so the write lock is not held during
    // that lookup, and a throw here leaves nothing to roll back.
    const std::string id =
        resolve_marketplace_category_id(*connection, request.marketplace_id, target);
    // IMMEDIATE takes the write lock at the start; a deferred transaction would take it only at
    // the first write, after the lookup had already read. If the write throws, the transaction's
    // destructor rolls back because commit was not reached.
    SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
    write_category_mapping(*connection, request.marketplace_id, source, id, shared::now_rfc3339());
    transaction.commit();
  }
  return list_category_mappings(profile.db, request.marketplace_id);
}

std::vector<BrandMappingDto> save_brand_mapping(const ProfileScope& profile,
                                                const SaveBrandMappingRequest& request) {
  profile.ensure_catalog_owner();
  const std::string source = shared::required_trimmed(request.source_brand, "Kaynak marka");
  const std::string target =
      shared::required_trimmed(request.marketplace_brand_id, "Pazaryeri marka");
  {
    database::PooledConnection connection = profile.db->acquire();
    const std::string id =
        resolve_marketplace_brand_id(*connection, request.marketplace_id, target);
    SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
    // The confidence another writer stored stays.
    write_brand_mapping(*connection, request.marketplace_id, source, id, std::nullopt,
                        shared::now_rfc3339());
    transaction.commit();
  }
  // Read after the commit on a newly acquired connection, so the answer includes the row just
  // saved.
  return list_brand_mappings(profile.db, request.marketplace_id);
}

}  // namespace kalvento::core::catalog
