/*
 * Stores and lists the field mappings of an XML source. A save first checks and trims the whole
 * request in memory, then swaps the old rows for the new ones in one transaction, and finally
 * reads the list back from the database, so that the caller gets the new ids and timestamps. A
 * refused request therefore never touches the stored rows.
 */
#include "core/feeds/field_mapping_store.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <set>

#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::feeds {
namespace {

// An item as it is stored: texts trimmed, blank optional ones as none.
struct CheckedItem {
  // May be empty, but only when there is a default value to use instead.
  std::string source_field_path;
  std::string target_field;
  std::optional<std::string> transform_type;
  std::optional<std::string> default_value;
  bool is_required = false;
};

// Keeps the order of the request and stops at the first item that fails, so the user sees one
// message at a time.
std::vector<CheckedItem> checked_items(const std::vector<import::SaveFieldMappingItem>& items) {
  if (items.empty()) throw UserError("En az bir alan eslestirmesi gerekli.");
  std::vector<CheckedItem> checked;
  // Holds trimmed targets, so "brand" and " brand " count as the same target and the second one is
  // refused.
  std::set<std::string, std::less<>> targets;
  for (const import::SaveFieldMappingItem& item : items) {
    CheckedItem row{std::string(shared::trim_whitespace(item.source_field_path)),
                    std::string(shared::trim_whitespace(item.target_field)),
                    shared::trimmed_non_empty(item.transform_type),
                    shared::trimmed_non_empty(item.default_value), item.is_required};
    if (row.target_field.empty()) throw UserError("Hedef alan bos olamaz.");
    // Blank defaults have already become none at this point: an empty path with a default of
    // spaces is refused, while an empty path with a real default passes.
    if (row.source_field_path.empty() && !row.default_value) {
      throw UserError("Kaynak alan veya varsayilan deger girilmeli.");
    }
    if (!import::is_allowed_target_field(row.target_field)) {
      throw UserError(fmt::format("Desteklenmeyen hedef alan: {}", row.target_field));
    }
    if (!targets.insert(row.target_field).second) {
      throw UserError(
          fmt::format("Ayni hedef alan birden fazla kez eslestirilemez: {}", row.target_field));
    }
    checked.push_back(std::move(row));
  }
  return checked;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const FieldMappingDto& mapping) {
  using shared::optional_json;
  // The required flag goes out as the stored number, 0 or 1, not as a JSON boolean.
  out = {{"id", mapping.id},
         {"xml_source_id", mapping.xml_source_id},
         {"source_field_path", mapping.source_field_path},
         {"target_field", mapping.target_field},
         {"transform_type", optional_json(mapping.transform_type)},
         {"default_value", optional_json(mapping.default_value)},
         {"is_required", mapping.is_required},
         {"created_at", mapping.created_at},
         {"updated_at", mapping.updated_at}};
}

void from_json(const nlohmann::json& in, SaveFieldMappingsRequest& request) {
  request.xml_source_id = shared::required_field<std::int64_t>(in, "xml_source_id");
  request.mappings =
      shared::required_field<std::vector<import::SaveFieldMappingItem>>(in, "mappings");
}

std::vector<FieldMappingDto> list_field_mappings(const database::PoolHandle& db,
                                                 std::int64_t source_id) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, R"sql(
SELECT id, xml_source_id, source_field_path, target_field, transform_type, default_value,
       is_required, created_at, updated_at
FROM xml_field_mappings WHERE xml_source_id = ?1
ORDER BY target_field COLLATE BINARY ASC, id ASC)sql");
  query.bind(1, source_id);
  using database::integer_column;
  using database::optional_text_column;
  using database::text_column;
  std::vector<FieldMappingDto> mappings;
  while (query.executeStep()) {
    // Columns are read by name, so the names here have to match those in the SELECT above,
    // whatever their order.
    mappings.push_back({.id = integer_column(query, "id"),
                        .xml_source_id = integer_column(query, "xml_source_id"),
                        .source_field_path = text_column(query, "source_field_path"),
                        .target_field = text_column(query, "target_field"),
                        .transform_type = optional_text_column(query, "transform_type"),
                        .default_value = optional_text_column(query, "default_value"),
                        .is_required = integer_column(query, "is_required"),
                        .created_at = text_column(query, "created_at"),
                        .updated_at = text_column(query, "updated_at")});
  }
  return mappings;
}

std::vector<FieldMappingDto> save_field_mappings(const ProfileScope& profile,
                                                 const SaveFieldMappingsRequest& request) {
  profile.ensure_catalog_owner();
  // Runs before a connection is taken and before the delete, which keeps the old mappings in place
  // when an item is refused.
  const std::vector<CheckedItem> items = checked_items(request.mappings);
  // One timestamp serves all rows, as both creation and update time. Since rows are replaced and
  // not updated, a save also renews the creation time of mappings that did not change.
  const std::string now = shared::now_rfc3339();
  {
    database::PooledConnection db = profile.db->acquire();
    // Takes SQLite's write lock at the start, so any wait for another writer happens before the
    // first row is deleted.
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement remove(*db, "DELETE FROM xml_field_mappings WHERE xml_source_id = ?1");
    remove.bind(1, request.xml_source_id);
    remove.exec();
    SQLite::Statement insert(*db, R"sql(
INSERT INTO xml_field_mappings (xml_source_id, source_field_path, target_field, transform_type,
                                default_value, is_required, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7))sql");
    for (const CheckedItem& item : items) {
      // SQLite refuses new bindings on a statement that has been stepped, so it is reset before
      // each row.
      insert.reset();
      insert.bind(1, request.xml_source_id);
      insert.bind(2, item.source_field_path);
      insert.bind(3, item.target_field);
      database::bind_optional(insert, 4, item.transform_type);
      database::bind_optional(insert, 5, item.default_value);
      insert.bind(6, item.is_required ? 1 : 0);
      insert.bind(7, now);
      insert.exec();
    }
    // If anything above throws, the transaction's destructor rolls back and the deleted mappings
    // return.
    transaction.commit();
  }
  // The block above has ended, so its connection is released before the listing takes one from the
  // pool.
  return list_field_mappings(profile.db, request.xml_source_id);
}

}  // namespace kalvento::core::feeds
