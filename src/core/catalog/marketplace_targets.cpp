/*
 * Turns the text a user typed as a mapping target into a marketplace id, by reading the
 * marketplace's cached brands or categories. Both resolvers take the same steps: an empty cache
 * returns the text unchanged, an exact id match wins next, and otherwise the ids found by name go
 * into a set that must end with one member. Brands are matched in SQL on a stored key, while
 * categories are read row by row and keyed here.
 */
#include "core/catalog/marketplace_targets.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <set>

#include "core/catalog/dictionary_text.h"
#include "core/database/sql_values.h"
#include "platform/user_error.h"

namespace kalvento::core::catalog {
namespace {

// The one id among those a name gave; none refuses as unknown, several as ambiguous.
std::string single_id(const std::set<std::string>& ids, const std::string& typed,
                      std::string_view unknown, std::string_view ambiguous) {
  // The message texts arrive as parameters, so fmt::runtime is needed in place of compile-time
  // format checking.
  if (ids.empty()) throw UserError(fmt::format(fmt::runtime(unknown), typed));
  if (ids.size() > 1) throw UserError(fmt::format(fmt::runtime(ambiguous), typed));
  return *ids.begin();
}

}  // namespace

std::string resolve_marketplace_brand_id(SQLite::Database& db, std::int64_t marketplace_id,
                                         const std::string& typed) {
  // Only active brands count as a cache: a marketplace whose brand rows are all inactive takes the
  // typed text as it is.
  const bool cached = database::query_int64(db, R"(
    SELECT EXISTS (SELECT 1 FROM marketplace_brands WHERE marketplace_id = ?1 AND is_active = 1))",
                                            marketplace_id)
                          .value_or(0) != 0;
  if (!cached) return typed;
  const bool known_id = database::query_int64(db, R"(
    SELECT EXISTS (SELECT 1 FROM marketplace_brands
                   WHERE marketplace_id = ?1 AND marketplace_brand_id = ?2 AND is_active = 1))",
                                              marketplace_id, typed)
                            .value_or(0) != 0;
  if (known_id) return typed;
  // Two distinct ids are enough to prove a name ambiguous, so the query stops there; DISTINCT
  // keeps repeated rows of one id from filling both places.
  SQLite::Statement by_name(db, R"(
    SELECT DISTINCT marketplace_brand_id FROM marketplace_brands
    WHERE marketplace_id = ?1 AND normalized_name = ?2 AND is_active = 1
    LIMIT 2)");
  database::bind_values(by_name, marketplace_id, catalog_match_key(typed));
  std::set<std::string> ids;
  while (by_name.executeStep()) ids.insert(by_name.getColumn(0).getString());
  return single_id(ids, typed,
                   "Pazaryeri markası katalogda bulunamadı: {}. Önerilerden bir marka seçin.",
                   "{} adıyla birden fazla pazaryeri markası var. Önerilerden marka ID'sini "
                   "seçin.");
}

std::string resolve_marketplace_category_id(SQLite::Database& db, std::int64_t marketplace_id,
                                            const std::string& typed) {
  // A marketplace's category tree is a few thousand rows: read once, compared here by key.
  SQLite::Statement query(db, R"(
    SELECT marketplace_category_id, name, full_path FROM marketplace_categories
    WHERE marketplace_id = ?1)");
  query.bind(1, marketplace_id);
  const std::string key = dictionary_key(typed);
  bool any_cached = false;
  std::set<std::string> named;
  while (query.executeStep()) {
    any_cached = true;
    const std::string id = query.getColumn(0).getString();
    // An id match ends the search even when earlier rows already matched by name, so a text that
    // is both an id and a name means the id.
    if (id == typed) return typed;
    const auto full_path = database::optional_text(query.getColumn(2));
    if (dictionary_key(query.getColumn(1).getString()) == key ||
        (full_path && dictionary_key(*full_path) == key)) {
      named.insert(id);
    }
  }
  // Checked after the loop because an empty set alone cannot tell an empty cache from a name that
  // matched nothing.
  if (!any_cached) return typed;
  return single_id(named, typed,
                   "Pazaryeri kategorisi katalogda bulunamadı: {}. Önerilerden bir kategori "
                   "seçin.",
                   "{} adıyla birden fazla pazaryeri kategorisi var. Önerilerden kategori ID'sini "
                   "seçin.");
}

}  // namespace kalvento::core::catalog
