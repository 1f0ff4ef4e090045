#include "core/catalog/category_brand_mappings.h"

#include <SQLiteCpp/Statement.h>

#include "core/catalog/mapping_rows.h"
#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::catalog {

using shared::required_field;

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
  out["confidence_score"] = shared::optional_json(mapping.confidence_score);
  out["is_approved"] = mapping.is_approved;
  out["created_at"] = mapping.created_at;
  out["updated_at"] = mapping.updated_at;
}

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
    mappings.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                        query.getColumn(2).getString(), query.getColumn(3).getString(),
                        query.getColumn(4).getString(),
                        database::optional_double(query.getColumn(5)),
                        query.getColumn(6).getInt64(), query.getColumn(7).getString(),
                        query.getColumn(8).getString()});
  }
  return mappings;
}

std::vector<CategoryMappingDto> save_category_mapping(const ProfileScope& profile,
                                                      const SaveCategoryMappingRequest& request) {
  profile.ensure_catalog_owner();
  const std::string source =
      shared::required_trimmed(request.source_category_path, "Kaynak kategori");
  const std::string target =
      shared::required_trimmed(request.marketplace_category_id, "Pazaryeri kategori");
  const std::string now = shared::now_rfc3339();
  save_mapping_row(
      profile.db,
      [&](SQLite::Database& connection) {
        return database::query_int64(connection, R"(
          SELECT id FROM category_mappings WHERE marketplace_id = ?1 AND source_category_path = ?2
          ORDER BY id ASC LIMIT 1)",
                                     request.marketplace_id, source);
      },
      [&](SQLite::Database& connection, std::int64_t id) {
        database::execute(connection, R"(
          UPDATE category_mappings SET marketplace_category_id = ?1, is_active = 1, updated_at = ?2
          WHERE id = ?3)",
                          target, now, id);
      },
      [&](SQLite::Database& connection) {
        database::execute(connection, R"(
          INSERT INTO category_mappings
            (marketplace_id, source_category_path, marketplace_category_id, is_active, created_at,
             updated_at)
          VALUES (?1, ?2, ?3, 1, ?4, ?4))",
                          request.marketplace_id, source, target, now);
      });
  return list_category_mappings(profile.db, request.marketplace_id);
}

std::vector<BrandMappingDto> save_brand_mapping(const ProfileScope& profile,
                                                const SaveBrandMappingRequest& request) {
  profile.ensure_catalog_owner();
  const std::string source = shared::required_trimmed(request.source_brand, "Kaynak marka");
  const std::string target =
      shared::required_trimmed(request.marketplace_brand_id, "Pazaryeri marka");
  const std::string now = shared::now_rfc3339();
  save_mapping_row(
      profile.db,
      [&](SQLite::Database& connection) {
        return database::query_int64(connection, R"(
          SELECT id FROM brand_mappings WHERE marketplace_id = ?1 AND source_brand = ?2
          ORDER BY id ASC LIMIT 1)",
                                     request.marketplace_id, source);
      },
      // The confidence another writer stored stays.
      [&](SQLite::Database& connection, std::int64_t id) {
        database::execute(connection, R"(
          UPDATE brand_mappings SET marketplace_brand_id = ?1, is_approved = 1, updated_at = ?2
          WHERE id = ?3)",
                          target, now, id);
      },
      [&](SQLite::Database& connection) {
        database::execute(connection, R"(
          INSERT INTO brand_mappings
            (marketplace_id, source_brand, marketplace_brand_id, confidence_score, is_approved,
             created_at, updated_at)
          VALUES (?1, ?2, ?3, 1.0, 1, ?4, ?4))",
                          request.marketplace_id, source, target, now);
      });
  return list_brand_mappings(profile.db, request.marketplace_id);
}

}  // namespace kalvento::core::catalog
