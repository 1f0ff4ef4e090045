/*
 * Stores and lists how a catalog's source fields and source values map to marketplace attributes
 * and attribute values. A save parses its request, checks catalog ownership, trims the texts, then
 * updates the matching row or inserts a new one through save_mapping_row. It finishes by calling
 * the matching list function, so the caller receives the refreshed list rather than a single row.
 * The lists join the stored marketplace attributes to add display details. The two halves have the
 * same structure, but a value mapping is identified by its source value as well.
 */
#include "core/catalog/attribute_mappings.h"

#include <SQLiteCpp/Statement.h>

#include "core/catalog/mapping_rows.h"
#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::catalog {
namespace {

using database::optional_int64;
using database::optional_text;
using shared::optional_field;
using shared::optional_json;
using shared::required_field;

// Shared by both save functions, so the same field carries the same label whichever of the two
// rejects it.
constexpr const char* kCategoryLabel = "Pazaryeri kategori";
constexpr const char* kAttributeLabel = "Pazaryeri attribute";

}  // namespace

// The ordered JSON type keeps keys in insertion order, so the order of these assignments is the
// order in the output. The three optional fields come from the joined attribute row and are empty
// when there is none.
void to_json(nlohmann::ordered_json& out, const AttributeMappingDto& mapping) {
  out = nlohmann::ordered_json::object();
  out["id"] = mapping.id;
  out["marketplace_id"] = mapping.marketplace_id;
  out["marketplace_category_id"] = mapping.marketplace_category_id;
  out["source_field"] = mapping.source_field;
  out["marketplace_attribute_id"] = mapping.marketplace_attribute_id;
  out["marketplace_attribute_name"] = optional_json(mapping.marketplace_attribute_name);
  out["is_required"] = optional_json(mapping.is_required);
  out["is_variant_attribute"] = optional_json(mapping.is_variant_attribute);
  out["is_active"] = mapping.is_active;
  out["created_at"] = mapping.created_at;
  out["updated_at"] = mapping.updated_at;
}

// Two optional fields have different origins: the attribute name comes from the join, while the
// marketplace value id is a column of the mapping itself and may be absent there.
void to_json(nlohmann::ordered_json& out, const AttributeValueMappingDto& mapping) {
  out = nlohmann::ordered_json::object();
  out["id"] = mapping.id;
  out["marketplace_id"] = mapping.marketplace_id;
  out["marketplace_category_id"] = mapping.marketplace_category_id;
  out["marketplace_attribute_id"] = mapping.marketplace_attribute_id;
  out["marketplace_attribute_name"] = optional_json(mapping.marketplace_attribute_name);
  out["source_value"] = mapping.source_value;
  out["marketplace_value_id"] = optional_json(mapping.marketplace_value_id);
  out["marketplace_value_name"] = mapping.marketplace_value_name;
  out["is_active"] = mapping.is_active;
  out["created_at"] = mapping.created_at;
  out["updated_at"] = mapping.updated_at;
}

// Only presence and type are dealt with at this point; blank texts are handled later, when
// save_attribute_mapping trims them.
void from_json(const nlohmann::json& in, SaveAttributeMappingRequest& request) {
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.marketplace_category_id = required_field<std::string>(in, "marketplace_category_id");
  request.source_field = required_field<std::string>(in, "source_field");
  request.marketplace_attribute_id = required_field<std::string>(in, "marketplace_attribute_id");
}

void from_json(const nlohmann::json& in, SaveAttributeValueMappingRequest& request) {
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.marketplace_category_id = required_field<std::string>(in, "marketplace_category_id");
  request.marketplace_attribute_id = required_field<std::string>(in, "marketplace_attribute_id");
  request.source_value = required_field<std::string>(in, "source_value");
  // The one optional field: a marketplace value can be given by name alone, and the name is
  // therefore required.
  request.marketplace_value_id = optional_field<std::string>(in, "marketplace_value_id");
  request.marketplace_value_name = required_field<std::string>(in, "marketplace_value_name");
}

std::vector<AttributeMappingDto> list_attribute_mappings(const database::PoolHandle& db,
                                                         std::int64_t marketplace_id,
                                                         std::string_view marketplace_category_id) {
  database::PooledConnection connection = db->acquire();
  // The left join keeps a mapping whose attribute has no row in marketplace_category_attributes;
  // an inner join would drop it from the list. Newest changes come first, and the id settles equal
  // times: rows 4 and 7 with the same updated_at are listed as 7, then 4.
  SQLite::Statement query(*connection, R"(
    SELECT am.id, am.marketplace_id, am.marketplace_category_id, am.source_field,
           am.marketplace_attribute_id, a.name, a.is_required, a.is_variant_attribute,
           am.is_active, am.created_at, am.updated_at
    FROM attribute_mappings am
    LEFT JOIN marketplace_category_attributes a
      ON a.marketplace_id = am.marketplace_id
     AND a.marketplace_category_id = am.marketplace_category_id
     AND a.marketplace_attribute_id = am.marketplace_attribute_id
    WHERE am.marketplace_id = ?1 AND am.marketplace_category_id = ?2
    ORDER BY am.updated_at DESC, am.id DESC)");
  // The view is copied into a string because a string_view need not end in a null character and
  // carries no ownership of its text.
  database::bind_values(query, marketplace_id, std::string(marketplace_category_id));
  std::vector<AttributeMappingDto> mappings;
  while (query.executeStep()) {
    // Columns are read by position into an aggregate, so the SELECT list, these indexes and the
    // order of the struct's members must change together. Columns 5 to 7 come from the joined
    // table and are read as optional because they can be NULL.
    mappings.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                        query.getColumn(2).getString(), query.getColumn(3).getString(),
                        query.getColumn(4).getString(), optional_text(query.getColumn(5)),
                        optional_int64(query.getColumn(6)), optional_int64(query.getColumn(7)),
                        query.getColumn(8).getInt64(), query.getColumn(9).getString(),
                        query.getColumn(10).getString()});
  }
  return mappings;
}

std::vector<AttributeValueMappingDto> list_attribute_value_mappings(
    const database::PoolHandle& db, std::int64_t marketplace_id,
    std::string_view marketplace_category_id, std::string_view marketplace_attribute_id) {
  database::PooledConnection connection = db->acquire();
  // All three parts of the attribute's key are used in the join, since the same attribute id may
  // occur under another marketplace or category. The statement is declared after the connection
  // and so is destroyed before the connection goes back.
  SQLite::Statement query(*connection, R"(
    SELECT vm.id, vm.marketplace_id, vm.marketplace_category_id, vm.marketplace_attribute_id,
           a.name, vm.source_value, vm.marketplace_value_id, vm.marketplace_value_name,
           vm.is_active, vm.created_at, vm.updated_at
    FROM attribute_value_mappings vm
    LEFT JOIN marketplace_category_attributes a
      ON a.marketplace_id = vm.marketplace_id
     AND a.marketplace_category_id = vm.marketplace_category_id
     AND a.marketplace_attribute_id = vm.marketplace_attribute_id
    WHERE vm.marketplace_id = ?1 AND vm.marketplace_category_id = ?2
      AND vm.marketplace_attribute_id = ?3
    ORDER BY vm.updated_at DESC, vm.id DESC)");
  database::bind_values(query, marketplace_id, std::string(marketplace_category_id),
                        std::string(marketplace_attribute_id));
  std::vector<AttributeValueMappingDto> mappings;
  while (query.executeStep()) {
    // The positions differ from the attribute list: here the joined name is column 4, and column
    // 6, the marketplace value id, is the other one that may be NULL.
    mappings.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                        query.getColumn(2).getString(), query.getColumn(3).getString(),
                        optional_text(query.getColumn(4)), query.getColumn(5).getString(),
                        optional_text(query.getColumn(6)), query.getColumn(7).getString(),
                        query.getColumn(8).getInt64(), query.getColumn(9).getString(),
                        query.getColumn(10).getString()});
  }
  return mappings;
}

std::vector<AttributeMappingDto> save_attribute_mapping(
    const ProfileScope& profile, const SaveAttributeMappingRequest& request) {
  // Comes before any validation or database work, so a profile that may not change the catalog is
  // turned away first.
  profile.ensure_catalog_owner();
  // The trimmed texts, not the request's own, are used for the lookup, the write and the final
  // list. An id sent as " 12 " therefore finds the row stored as "12" instead of creating a second
  // one.
  const std::string category =
      shared::required_trimmed(request.marketplace_category_id, kCategoryLabel);
  const std::string field = shared::required_trimmed(request.source_field, "Kaynak alan");
  const std::string attribute =
      shared::required_trimmed(request.marketplace_attribute_id, kAttributeLabel);
  const std::string now = shared::now_rfc3339();
  // The three callbacks find an existing id, update that row, or insert a new one. They capture
  // local variables by reference, so they must not be kept beyond this call.
  save_mapping_row(
      profile.db,
      [&](SQLite::Database& connection) {
        // The source field is not part of the key, so an attribute has one field per category:
        // saving "brand" and then "title" for it changes the same row. Should several rows match,
        // the one with the lowest id is chosen each time.
        return database::query_int64(connection, R"(
          SELECT id FROM attribute_mappings
          WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
            AND marketplace_attribute_id = ?3
          ORDER BY id ASC LIMIT 1)",
                                     request.marketplace_id, category, attribute);
      },
      [&](SQLite::Database& connection, std::int64_t id) {
        // Saving also switches an inactive mapping back on. The creation time is left out so that
        // it keeps its first value.
        database::execute(connection, R"(
          UPDATE attribute_mappings SET source_field = ?1, is_active = 1, updated_at = ?2
          WHERE id = ?3)",
                          field, now, id);
      },
      [&](SQLite::Database& connection) {
        // Parameter 5 is bound once and used twice, which gives a new row identical creation and
        // update times.
        database::execute(connection, R"(
          INSERT INTO attribute_mappings
            (marketplace_id, marketplace_category_id, source_field, marketplace_attribute_id,
             is_active, created_at, updated_at)
          VALUES (?1, ?2, ?3, ?4, 1, ?5, ?5))",
                          request.marketplace_id, category, field, attribute, now);
      });
  // Lists the whole category, not just the saved attribute, using the trimmed category that was
  // written.
  return list_attribute_mappings(profile.db, request.marketplace_id, category);
}

std::vector<AttributeValueMappingDto> save_attribute_value_mapping(
    const ProfileScope& profile, const SaveAttributeValueMappingRequest& request) {
  profile.ensure_catalog_owner();
  const std::string category =
      shared::required_trimmed(request.marketplace_category_id, kCategoryLabel);
  const std::string attribute =
      shared::required_trimmed(request.marketplace_attribute_id, kAttributeLabel);
  const std::string source = shared::required_trimmed(request.source_value, "Kaynak değer");
  const std::string value_name =
      shared::required_trimmed(request.marketplace_value_name, "Pazaryeri attribute value");
  // Unlike the texts above, a blank id is no error; it is treated as no id and the mapping rests
  // on the value's name.
  const std::optional<std::string> value_id =
      shared::trimmed_non_empty(request.marketplace_value_id);
  const std::string now = shared::now_rfc3339();
  save_mapping_row(
      profile.db,
      [&](SQLite::Database& connection) {
        // The source value belongs to the key, so one attribute can hold many mappings, one for
        // each source value. Saving the same value again finds its row and redirects it to the new
        // marketplace value.
        return database::query_int64(connection, R"(
          SELECT id FROM attribute_value_mappings
          WHERE marketplace_id = ?1 AND marketplace_category_id = ?2
            AND marketplace_attribute_id = ?3 AND source_value = ?4
          ORDER BY id ASC LIMIT 1)",
                                     request.marketplace_id, category, attribute, source);
      },
      [&](SQLite::Database& connection, std::int64_t id) {
        // The id and the name are replaced together, so saving without an id clears an earlier one
        // instead of leaving it beside a name it does not belong to.
        database::execute(connection, R"(
          UPDATE attribute_value_mappings
          SET marketplace_value_id = ?1, marketplace_value_name = ?2, is_active = 1,
              updated_at = ?3
          WHERE id = ?4)",
                          value_id, value_name, now, id);
      },
      [&](SQLite::Database& connection) {
        database::execute(connection, R"(
          INSERT INTO attribute_value_mappings
            (marketplace_id, marketplace_category_id, marketplace_attribute_id, source_value,
             marketplace_value_id, marketplace_value_name, is_active, created_at, updated_at)
          VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?7, ?7))",
                          request.marketplace_id, category, attribute, source, value_id, value_name,
                          now);
      });
  // Narrower than the attribute save's answer: the list covers the values of this one attribute
  // within the category.
  return list_attribute_value_mappings(profile.db, request.marketplace_id, category, attribute);
}

}  // namespace kalvento::core::catalog
