/*
 * Reads and edits a tree of product categories in which a row carries both a link to its parent
 * and the full text of its path. Identity goes by the key made from that path, so a new place or
 * name means a new path and key for the row, and new ones for the rows below it. The writers check
 * ownership first, then do their lookups, then write, and answer with a list read on the
 * connection that made the change. Products hold a copy of the path as text, which a move
 * refreshes and a delete leaves alone.
 */
#include "core/catalog/local_categories.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/catalog/category_paths.h"
#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"
#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/names.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::catalog {
namespace {

using database::bind_optional;
using database::optional_int64;
using shared::optional_field;
using shared::optional_json;
using shared::required_field;

constexpr const char* kCategoryLabel = "Kategori adı";

// The columns of LocalCategoryDto, in its order, with the count of linked products.
constexpr const char* kCategoryColumns = R"(
  SELECT c.id, c.parent_id, c.name, c.full_path, COUNT(p.id), c.is_active, c.created_at,
         c.updated_at
  FROM local_categories c
  LEFT JOIN products p ON p.local_category_id = c.id
  WHERE c.is_active = 1)";

// Fields are filled by position, so the SELECT list in kCategoryColumns and the member order of
// LocalCategoryDto have to change together. A swap of two text columns would still compile and
// run.
std::vector<LocalCategoryDto> read_categories(SQLite::Statement& query) {
  std::vector<LocalCategoryDto> categories;
  while (query.executeStep()) {
    categories.push_back({query.getColumn(0).getInt64(), optional_int64(query.getColumn(1)),
                          query.getColumn(2).getString(), query.getColumn(3).getString(),
                          query.getColumn(4).getInt64(), query.getColumn(5).getInt64(),
                          query.getColumn(6).getString(), query.getColumn(7).getString()});
  }
  return categories;
}

// The join gives one row per linked product, and GROUP BY folds them back into one row per
// category: three products make three joined rows and a count of 3. COUNT(p.id) skips nulls, so a
// category without products counts 0 and not 1. The shared text ends inside its WHERE clause,
// which lets a caller add further conditions before the grouping.
std::vector<LocalCategoryDto> list_categories(SQLite::Database& db) {
  SQLite::Statement query(db, std::string(kCategoryColumns) + R"(
    GROUP BY c.id
    ORDER BY c.full_path ASC, c.id ASC
    LIMIT 500)");
  return read_categories(query);
}

// The lookups run in functions of their own so that their statements are finished before the
// writes: a statement left open would hold back the commit of the writes that follow it.
std::optional<std::string> active_path(SQLite::Database& db, std::int64_t id) {
  SQLite::Statement query(
      db, "SELECT full_path FROM local_categories WHERE id = ?1 AND is_active = 1 LIMIT 1");
  query.bind(1, id);
  // None stands for an unknown id and for a deactivated row alike, so callers report both as not
  // found.
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getString();
}

// The row being edited is left out by its id; otherwise saving a category under its present path
// would collide with itself.
bool other_active_category_holds(SQLite::Database& db, const std::string& key, std::int64_t id) {
  SQLite::Statement query(db, R"(
    SELECT 1 FROM local_categories WHERE normalized_path = ?1 AND id <> ?2 AND is_active = 1)");
  query.bind(1, key);
  query.bind(2, id);
  return query.executeStep();
}

// The active rows whose path lies below `path`, by path alone (a row without a parent is found
// too), shortest path first.
std::vector<LocalCategoryPathRow> active_rows_below(SQLite::Database& db, const std::string& path) {
  // The prefix is compared with substr and not with LIKE, so a percent sign or underscore in a
  // name is an ordinary character and letter case counts. A child's path is longer than its
  // parent's, so this order puts parents before their children.
  SQLite::Statement query(db, R"(
    SELECT id, full_path FROM local_categories
    WHERE is_active = 1 AND substr(full_path, 1, length(?1)) = ?1
    ORDER BY length(full_path) ASC, id ASC)");
  query.bind(1, subtree_prefix(path));
  std::vector<LocalCategoryPathRow> rows;
  while (query.executeStep()) {
    rows.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString()});
  }
  return rows;
}

// True when `id` is `parent_id` or one of its ancestors by parent link. A path compared letter
// for letter misses a child whose path kept an older letter case of its parent's path; the
// parent links still make such a move a loop.
bool is_ancestor_or_self(SQLite::Database& db, std::int64_t id, std::int64_t parent_id) {
  // UNION (not UNION ALL) ends the walk on a loop already stored.
  SQLite::Statement query(db, R"(
    WITH RECURSIVE chain (id) AS (
      SELECT ?1
      UNION
      SELECT c.parent_id FROM local_categories c JOIN chain ON c.id = chain.id
      WHERE c.parent_id IS NOT NULL)
    SELECT 1 FROM chain WHERE id = ?2 LIMIT 1)");
  // The walk starts at the proposed parent and climbs. With 1 above 2 above 3, moving 1 under 3
  // builds the chain 3, 2, 1, which holds 1, so the answer is true. Deactivated rows are climbed
  // through as well, since the query does not look at is_active.
  query.bind(1, parent_id);
  query.bind(2, id);
  return query.executeStep();
}

// Gives the products linked to one category its path as their category text.
class ProductPaths {
 public:
  ProductPaths(SQLite::Database& db, const std::string& now)
      : update_(db, R"(
          UPDATE products SET category_path = ?1, updated_at = ?2
          WHERE local_category_id = ?3)") {
    // The time is bound once: a reset rewinds a statement but keeps its bindings, so set() has
    // only the path and the id to supply.
    update_.bind(2, now);
  }

  void set(std::int64_t category_id, const std::string& path) {
    // SQLite refuses to bind to a statement that has run and was not reset, so the reset comes
    // before the binds.
    update_.reset();
    update_.bind(1, path);
    update_.bind(3, category_id);
    update_.exec();
  }

 private:
  SQLite::Statement update_;
};

}  // namespace

void to_json(nlohmann::ordered_json& out, const LocalCategoryDto& category) {
  out = nlohmann::ordered_json::object();
  out["id"] = category.id;
  out["parent_id"] = optional_json(category.parent_id);
  out["name"] = category.name;
  out["full_path"] = category.full_path;
  out["product_count"] = category.product_count;
  out["is_active"] = category.is_active;
  out["created_at"] = category.created_at;
  out["updated_at"] = category.updated_at;
}

void from_json(const nlohmann::json& in, SaveLocalCategoryRequest& request) {
  request.parent_id = optional_field<std::int64_t>(in, "parent_id");
  request.name = required_field<std::string>(in, "name");
}

void from_json(const nlohmann::json& in, UpdateLocalCategoryRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
  request.parent_id = optional_field<std::int64_t>(in, "parent_id");
  request.name = required_field<std::string>(in, "name");
}

void from_json(const nlohmann::json& in, DeleteLocalCategoryRequest& request) {
  request.id = required_field<std::int64_t>(in, "id");
}

std::vector<LocalCategoryDto> list_local_categories(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  return list_categories(*connection);
}

std::vector<LocalCategoryDto> search_local_categories(const database::PoolHandle& db,
                                                      std::string_view query) {
  const DictionarySearch search = dictionary_search(query);
  database::PooledConnection connection = db->acquire();
  // The parentheses around the OR terms matter: AND binds tighter, so without them a match by path
  // or name would let deactivated rows in. LIKE ignores the case of ASCII letters only while GLOB
  // respects case, and a path or name has to satisfy both patterns. The limit applies after the
  // ranking, so an exact key match is not lost among more than 40 hits.
  SQLite::Statement select(*connection, std::string(kCategoryColumns) + R"(
      AND (c.normalized_path LIKE ?1 OR (c.full_path LIKE ?2 AND c.full_path GLOB ?3)
           OR (c.name LIKE ?2 AND c.name GLOB ?3))
    GROUP BY c.id
    ORDER BY CASE WHEN c.normalized_path = ?4 THEN 0
                  WHEN c.normalized_path LIKE ?5 THEN 1
                  ELSE 2 END,
             c.full_path ASC, c.id ASC
    LIMIT 40)");
  select.bind(1, search.contains);
  select.bind(2, search.name.like);
  select.bind(3, search.name.glob);
  select.bind(4, search.key);
  select.bind(5, search.prefix);
  return read_categories(select);
}

std::vector<LocalCategoryDto> save_local_category(const ProfileScope& profile,
                                                  const SaveLocalCategoryRequest& request) {
  profile.ensure_catalog_owner();
  const std::string name = shared::required_name(request.name, kCategoryLabel);

  database::PooledConnection connection = profile.db->acquire();
  std::optional<std::string> parent_path;
  // The parent's stored path is the base of the new one, so it has to come from an active row.
  // Without a parent id, parent_path stays empty and the category becomes a root.
  if (request.parent_id) {
    parent_path = active_path(*connection, *request.parent_id);
    if (!parent_path) throw UserError("Üst kategori bulunamadı.");
  }
  const std::string path = category_path(parent_path, name);
  // One upsert does the whole write, so no explicit transaction is opened. The writer is a
  // temporary and its statements are gone before the list is read.
  LocalDictionaryWriter(*connection)
      .write_category({request.parent_id, name, path, dictionary_key(path)}, shared::now_rfc3339(),
                      DictionaryConflict::Reactivate);
  return list_categories(*connection);
}

std::vector<LocalCategoryDto> update_local_category(const ProfileScope& profile,
                                                    const UpdateLocalCategoryRequest& request) {
  profile.ensure_catalog_owner();
  const std::string name = shared::required_name(request.name, kCategoryLabel);

  database::PooledConnection connection = profile.db->acquire();
  // The old path is kept for the whole call: it finds the rows below and is the part that gets
  // replaced in their paths.
  const std::optional<std::string> old_path = active_path(*connection, request.id);
  if (!old_path) throw UserError("Kategori bulunamadı.");

  std::optional<std::string> parent_path;
  if (request.parent_id) {
    // The ancestor test further down would also catch this case, but with the message about
    // subcategories; testing it first gives the user the more exact one.
    if (*request.parent_id == request.id) {
      throw UserError("Kategori kendi üst kategorisi olamaz.");
    }
    parent_path = active_path(*connection, *request.parent_id);
    if (!parent_path) throw UserError("Üst kategori bulunamadı.");
    // Both tests are needed. The path test catches a row that lies below by text but has no parent
    // link, and the link test catches a child whose path text no longer matches its parent's.
    if (within_subtree(*parent_path, *old_path) ||
        is_ancestor_or_self(*connection, request.id, *request.parent_id)) {
      throw UserError("Alt kategori üst kategori olarak seçilemez.");
    }
  }
  const std::string new_path = category_path(parent_path, name);
  const std::string new_key = dictionary_key(new_path);
  const std::string now = shared::now_rfc3339();

  // Only active holders of the key count; a deleted one makes the write below fail on the
  // table's unique key with the database's own text.
  if (other_active_category_holds(*connection, new_key, request.id)) {
    throw UserError("Bu kategori yolu zaten kayıtlı.");
  }

  // The rows are copied into a vector before the first write, so the loop that rewrites them does
  // not run beside an open query on the same table.
  const std::vector<LocalCategoryPathRow> below = active_rows_below(*connection, *old_path);

  // One transaction: a subtree row whose new key is taken would otherwise leave the tree half
  // under the old path and half under the new one.
  SQLite::Transaction transaction(*connection);
  SQLite::Statement move(*connection, R"(
    UPDATE local_categories
    SET parent_id = ?1, name = ?2, full_path = ?3, normalized_path = ?4, updated_at = ?5
    WHERE id = ?6 AND is_active = 1)");
  bind_optional(move, 1, request.parent_id);
  move.bind(2, name);
  move.bind(3, new_path);
  move.bind(4, new_key);
  move.bind(5, now);
  move.bind(6, request.id);
  move.exec();

  ProductPaths product_paths(*connection, now);
  // The list of rows below does not contain the moved category itself, so its own products are
  // handled here.
  product_paths.set(request.id, new_path);

  SQLite::Statement repath(*connection, R"(
    UPDATE local_categories SET full_path = ?1, normalized_path = ?2, updated_at = ?3
    WHERE id = ?4 AND is_active = 1)");
  repath.bind(3, now);
  for (const LocalCategoryPathRow& row : below) {
    // Only the leading part changes: when "Home > Lamps" becomes "Garden > Lights", the row "Home
    // > Lamps > Desk" becomes "Garden > Lights > Desk". Parent links need no update, because they
    // point to ids and a move keeps those.
    const std::string row_path = rebased_path(row.full_path, *old_path, new_path);
    repath.reset();
    repath.bind(1, row_path);
    repath.bind(2, dictionary_key(row_path));
    repath.bind(4, row.id);
    repath.exec();
    product_paths.set(row.id, row_path);
  }
  // An exception before this point leaves the transaction uncommitted, and its destructor then
  // rolls back the move, the new paths and the product texts together.
  transaction.commit();
  return list_categories(*connection);
}

std::vector<LocalCategoryDto> delete_local_category(const ProfileScope& profile,
                                                    const DeleteLocalCategoryRequest& request) {
  profile.ensure_catalog_owner();
  database::PooledConnection connection = profile.db->acquire();
  const std::optional<std::string> path = active_path(*connection, request.id);
  if (!path) throw UserError("Kategori bulunamadı.");
  const std::string now = shared::now_rfc3339();

  // The category goes in by hand, followed by the rows found below its path, so one loop treats
  // every level alike.
  std::vector<LocalCategoryPathRow> rows{{request.id, *path}};
  for (LocalCategoryPathRow& row : active_rows_below(*connection, *path)) {
    rows.push_back(std::move(row));
  }

  // The rows stay in the table with their keys. Saving the same path later therefore finds the old
  // row and revives it under its old id.
  SQLite::Statement deactivate(
      *connection, "UPDATE local_categories SET is_active = 0, updated_at = ?1 WHERE id = ?2");
  // Only the link is cleared; category_path is not in the SET list, which is how the products keep
  // their text.
  SQLite::Statement unlink(*connection, R"(
    UPDATE products SET local_category_id = NULL, updated_at = ?1 WHERE local_category_id = ?2)");
  deactivate.bind(1, now);
  unlink.bind(1, now);
  for (const LocalCategoryPathRow& row : rows) {
    deactivate.reset();
    deactivate.bind(2, row.id);
    deactivate.exec();
    unlink.reset();
    unlink.bind(2, row.id);
    unlink.exec();
  }
  return list_categories(*connection);
}

}  // namespace kalvento::core::catalog
