/*
 * Lists and saves local options, each listed with the number of its active values. A save derives
 * the key from the checked name, writes through the shared dictionary writer, then reads the whole
 * list again on the same connection, so its answer includes the row just written.
 */
#include "core/catalog/local_options.h"

#include <SQLiteCpp/Statement.h>

#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"
#include "core/shared/json_fields.h"
#include "core/shared/names.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::catalog {
namespace {

std::vector<LocalOptionDto> list_options(SQLite::Database& db) {
  // The test on v.is_active stands in the ON clause because in WHERE it would remove options that
  // have no active value. COUNT(v.id) skips the NULLs of the outer join: two active values and one
  // inactive give 2, and an option without values gives 0 and stays listed. Grouping by the
  // option's id keeps options with equal names apart.
  SQLite::Statement query(db, R"(
    SELECT o.id, o.name, COUNT(v.id), o.is_active, o.created_at, o.updated_at
    FROM local_options o
    LEFT JOIN local_option_values v ON v.option_id = o.id AND v.is_active = 1
    WHERE o.is_active = 1
    GROUP BY o.id
    ORDER BY o.name ASC, o.id ASC)");
  std::vector<LocalOptionDto> options;
  while (query.executeStep()) {
    options.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                       query.getColumn(2).getInt64(), query.getColumn(3).getInt64(),
                       query.getColumn(4).getString(), query.getColumn(5).getString()});
  }
  return options;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const LocalOptionDto& option) {
  out = nlohmann::ordered_json::object();
  out["id"] = option.id;
  out["name"] = option.name;
  out["value_count"] = option.value_count;
  out["is_active"] = option.is_active;
  out["created_at"] = option.created_at;
  out["updated_at"] = option.updated_at;
}

void from_json(const nlohmann::json& in, SaveLocalOptionRequest& request) {
  request.name = shared::required_field<std::string>(in, "name");
}

std::vector<LocalOptionDto> list_local_options(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  return list_options(*connection);
}

std::vector<LocalOptionDto> save_local_option(const ProfileScope& profile,
                                              const SaveLocalOptionRequest& request) {
  // The owner check comes first, so a profile that fails it gets no further than this line: no
  // connection is taken and nothing is written.
  profile.ensure_catalog_owner();
  const std::string name = shared::required_name(request.name, "Seçenek adı");
  const std::string key = dictionary_key(name);
  const std::string now = shared::now_rfc3339();

  database::PooledConnection connection = profile.db->acquire();
  LocalDictionaryWriter(*connection).write_option(name, key, now);
  return list_options(*connection);
}

}  // namespace kalvento::core::catalog
