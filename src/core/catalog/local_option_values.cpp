/*
 * Lists and saves the values of local options. Both public calls end in the same private query, so
 * a save answers the rows as the database holds them after the write and never echoes the request.
 * A save first checks ownership and prepares the text, then uses one pooled connection for the
 * option check, the write and the closing read.
 */
#include "core/catalog/local_option_values.h"

#include <SQLiteCpp/Statement.h>

#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"
#include "core/shared/json_fields.h"
#include "core/shared/names.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::catalog {
namespace {

// The text ends inside an open WHERE clause so that a further AND condition can be appended. Both
// flags must be 1: a value whose own flag is 1 still drops out once its option is inactive. The
// column order matters, because the rows are read by position.
constexpr const char* kValueColumns = R"(
  SELECT v.id, v.option_id, o.name, v.value, v.is_active, v.created_at, v.updated_at
  FROM local_option_values v
  JOIN local_options o ON o.id = v.option_id
  WHERE v.is_active = 1 AND o.is_active = 1)";

constexpr const char* kValueOrder = " ORDER BY o.name ASC, v.value ASC, v.id ASC";

std::vector<LocalOptionValueDto> list_values(SQLite::Database& db,
                                             std::optional<std::int64_t> option_id) {
  std::string sql = kValueColumns;
  // This placeholder exists only when a filter is given, so the bind below needs the same
  // condition; SQLite rejects a bind to a parameter that the statement lacks.
  if (option_id) sql += " AND v.option_id = ?1";
  sql += kValueOrder;
  SQLite::Statement query(db, sql);
  if (option_id) query.bind(1, *option_id);

  std::vector<LocalOptionValueDto> values;
  while (query.executeStep()) {
    values.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                      query.getColumn(2).getString(), query.getColumn(3).getString(),
                      query.getColumn(4).getInt64(), query.getColumn(5).getString(),
                      query.getColumn(6).getString()});
  }
  return values;
}

// Its own function, so that its statement is finished before the write that follows.
bool is_active_option(SQLite::Database& db, std::int64_t id) {
  // COUNT(*) yields one row even when nothing matches, so the step needs no check: an unknown id
  // and an inactive option both count 0 and answer false.
  SQLite::Statement query(db, "SELECT COUNT(*) FROM local_options WHERE id = ?1 AND is_active = 1");
  query.bind(1, id);
  query.executeStep();
  return query.getColumn(0).getInt64() > 0;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const LocalOptionValueDto& value) {
  out = nlohmann::ordered_json::object();
  out["id"] = value.id;
  out["option_id"] = value.option_id;
  out["option_name"] = value.option_name;
  out["value"] = value.value;
  out["is_active"] = value.is_active;
  out["created_at"] = value.created_at;
  out["updated_at"] = value.updated_at;
}

void from_json(const nlohmann::json& in, SaveLocalOptionValueRequest& request) {
  request.option_id = shared::required_field<std::int64_t>(in, "option_id");
  request.value = shared::required_field<std::string>(in, "value");
}

std::vector<LocalOptionValueDto> list_local_option_values(const database::PoolHandle& db,
                                                          std::optional<std::int64_t> option_id) {
  database::PooledConnection connection = db->acquire();
  return list_values(*connection, option_id);
}

std::vector<LocalOptionValueDto> save_local_option_value(
    const ProfileScope& profile, const SaveLocalOptionValueRequest& request) {
  profile.ensure_catalog_owner();
  const std::string value = shared::required_name(request.value, "Seçenek değeri");
  // The key comes from the text that required_name returned, not from the raw request, so the
  // stored text and its key describe the same string.
  const std::string key = dictionary_key(value);

  database::PooledConnection connection = profile.db->acquire();
  if (!is_active_option(*connection, request.option_id)) throw UserError("Seçenek bulunamadı.");
  const std::string now = shared::now_rfc3339();

  LocalDictionaryWriter(*connection).write_option_value(request.option_id, value, key, now);
  return list_values(*connection, request.option_id);
}

}  // namespace kalvento::core::catalog
