/*
 * Lists, searches, saves, renames and deletes the local brands, and keeps the products linked to
 * them in step. Deleting only clears is_active, and both reads share a column text that filters on
 * that flag, so a deleted brand disappears from the answers while its row remains. Brands are
 * identified by dictionary_key of the name, which must be recomputed whenever the name changes.
 * The three changing functions first check that the profile owns its catalog and finish by
 * answering the refreshed list from the same connection.
 */
#include "core/catalog/local_brands.h"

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

using shared::required_field;

constexpr const char* kBrandLabel = "Marka adı";

// The columns of LocalBrandDto, in its order, with the count of linked products.
constexpr const char* kBrandColumns = R"(
  SELECT b.id, b.name, COUNT(p.id), b.is_active, b.created_at, b.updated_at
  FROM local_brands b
  LEFT JOIN products p ON p.local_brand_id = b.id
  WHERE b.is_active = 1)";

// Shared by the list and the search, both of which start from kBrandColumns; the fields are filled
// by position, so that text and this function must change together.
std::vector<LocalBrandDto> read_brands(SQLite::Statement& query) {
  std::vector<LocalBrandDto> brands;
  while (query.executeStep()) {
    brands.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                      query.getColumn(2).getInt64(), query.getColumn(3).getInt64(),
                      query.getColumn(4).getString(), query.getColumn(5).getString()});
  }
  return brands;
}

// The lookups run in functions of their own so that their statements are finished before the
// writes: a statement left open would hold back the commit of the writes that follow it.
bool is_active_brand(SQLite::Database& db, std::int64_t id) {
  SQLite::Statement query(db, "SELECT 1 FROM local_brands WHERE id = ?1 AND is_active = 1");
  query.bind(1, id);
  return query.executeStep();
}

// Leaving out the brand's own id lets a rename that keeps the key pass, such as "nike" to "Nike",
// where both names give the key "nike".
bool other_active_brand_holds(SQLite::Database& db, const std::string& key, std::int64_t id) {
  SQLite::Statement query(db, R"(
    SELECT 1 FROM local_brands WHERE normalized_name = ?1 AND id <> ?2 AND is_active = 1)");
  query.bind(1, key);
  query.bind(2, id);
  return query.executeStep();
}

std::vector<LocalBrandDto> list_brands(SQLite::Database& db) {
  // kBrandColumns ends inside its WHERE clause, so callers append further conditions or the
  // grouping. Grouping by brand makes COUNT(p.id) the number of linked products, 0 for a brand
  // without one, since the left join's NULL is not counted. Brands beyond the first 500 by name
  // are cut off.
  SQLite::Statement query(db, std::string(kBrandColumns) + R"(
    GROUP BY b.id
    ORDER BY b.name ASC, b.id ASC
    LIMIT 500)");
  return read_brands(query);
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const LocalBrandDto& brand) {
  out = nlohmann::ordered_json::object();
  out["id"] = brand.id;
  out["name"] = brand.name;
  out["product_count"] = brand.product_count;
  out["is_active"] = brand.is_active;
  out["created_at"] = brand.created_at;
  out["updated_at"] = brand.updated_at;
}

void from_json(const nlohmann::json& in, SaveLocalBrandRequest& request) {
  request.name = required_field<std::string>(in, "name");
}

void from_json(const nlohmann::json& in, UpdateLocalBrandRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
  request.name = required_field<std::string>(in, "name");
}

void from_json(const nlohmann::json& in, DeleteLocalBrandRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
}

std::vector<LocalBrandDto> list_local_brands(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  return list_brands(*connection);
}

// Ranks an exact key first, then keys that begin with the query, then the rest: for "nike", "Nike"
// comes before "Nike Kids", and that before "Just Nike". A row found only through its name falls
// into the last group. The limit of 40 applies after this ranking, so the closest matches are
// kept.
std::vector<LocalBrandDto> search_local_brands(const database::PoolHandle& db,
                                               std::string_view query) {
  const DictionarySearch search = dictionary_search(query);
  database::PooledConnection connection = db->acquire();
  // The name condition finds rows whose key an older rule made.
  SQLite::Statement select(*connection, std::string(kBrandColumns) + R"(
      AND (b.normalized_name LIKE ?1 OR (b.name LIKE ?2 AND b.name GLOB ?5))
    GROUP BY b.id
    ORDER BY CASE WHEN b.normalized_name = ?3 THEN 0
                  WHEN b.normalized_name LIKE ?4 THEN 1
                  ELSE 2 END,
             b.name ASC, b.id ASC
    LIMIT 40)");
  // The numbers follow the roles, not the order in the SQL: ?2 and ?5 together form the name
  // condition, while ?3 and ?4 serve only the ranking.
  select.bind(1, search.contains);
  select.bind(2, search.name.like);
  select.bind(3, search.key);
  select.bind(4, search.prefix);
  select.bind(5, search.name.glob);
  return read_brands(select);
}

std::vector<LocalBrandDto> save_local_brand(const ProfileScope& profile,
                                            const SaveLocalBrandRequest& request) {
  profile.ensure_catalog_owner();
  const std::string name = shared::required_name(request.name, kBrandLabel);
  const std::string now = shared::now_rfc3339();

  database::PooledConnection connection = profile.db->acquire();
  // The key is made from the cleaned name that is stored, not from the raw request, so name and
  // key agree.
  LocalDictionaryWriter(*connection).save_brand(name, dictionary_key(name), now);
  return list_brands(*connection);
}

std::vector<LocalBrandDto> update_local_brand(const ProfileScope& profile,
                                              const UpdateLocalBrandRequest& request) {
  profile.ensure_catalog_owner();
  const std::string name = shared::required_name(request.name, kBrandLabel);
  const std::string key = dictionary_key(name);
  const std::string now = shared::now_rfc3339();

  database::PooledConnection connection = profile.db->acquire();
  // Both checks come before the first write, so an unknown or deleted id, or a name already taken
  // by an active brand, changes nothing.
  if (!is_active_brand(*connection, request.id)) throw UserError("Marka bulunamadı.");
  // Only active holders of the key count; a deleted one makes the rename below fail on the
  // table's unique key with the database's own text.
  if (other_active_brand_holds(*connection, key, request.id)) {
    throw UserError("Bu marka zaten kayıtlı.");
  }

  // Name and key are set in one statement; a new name with the old key could no longer be found by
  // its own text.
  SQLite::Statement rename(*connection, R"(
    UPDATE local_brands SET name = ?1, normalized_name = ?2, updated_at = ?3
    WHERE id = ?4 AND is_active = 1)");
  rename.bind(1, name);
  rename.bind(2, key);
  rename.bind(3, now);
  rename.bind(4, request.id);
  rename.exec();

  // Products hold a copy of the brand's name beside the link, so the rename has to be carried
  // over. Brand mappings are matched by that text, not by the brand's id.
  SQLite::Statement products(
      *connection, "UPDATE products SET brand = ?1, updated_at = ?2 WHERE local_brand_id = ?3");
  products.bind(1, name);
  products.bind(2, now);
  products.bind(3, request.id);
  products.exec();
  return list_brands(*connection);
}

std::vector<LocalBrandDto> delete_local_brand(const ProfileScope& profile,
                                              const DeleteLocalBrandRequest& request) {
  profile.ensure_catalog_owner();
  const std::string now = shared::now_rfc3339();

  database::PooledConnection connection = profile.db->acquire();
  // An id without a row changes nothing and is no error; the caller simply gets the current list.
  // The row keeps its normalized_name, so a deleted brand still occupies its key.
  SQLite::Statement deactivate(
      *connection, "UPDATE local_brands SET is_active = 0, updated_at = ?1 WHERE id = ?2");
  deactivate.bind(1, now);
  deactivate.bind(2, request.id);
  deactivate.exec();

  // Only the link is cleared. The products keep their brand text, and their change time moves
  // because the row was altered.
  SQLite::Statement unlink(*connection, R"(
    UPDATE products SET local_brand_id = NULL, updated_at = ?1 WHERE local_brand_id = ?2)");
  unlink.bind(1, now);
  unlink.bind(2, request.id);
  unlink.exec();
  return list_brands(*connection);
}

}  // namespace kalvento::core::catalog
