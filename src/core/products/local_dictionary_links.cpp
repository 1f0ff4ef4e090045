#include "core/products/local_dictionary_links.h"

#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"

namespace kalvento::core::products {

std::int64_t ensure_local_brand(SQLite::Database& db, const std::string& brand,
                                const std::string& now) {
  return catalog::LocalDictionaryWriter(db).write_brand(
      brand, catalog::dictionary_key(brand), now, catalog::DictionaryConflict::FindThenInsert);
}

std::int64_t ensure_local_category(SQLite::Database& db, const std::string& category_path,
                                   const std::string& now) {
  return catalog::LocalDictionaryWriter(db).write_category(
      {std::nullopt, category_path, category_path, catalog::dictionary_key(category_path)}, now,
      catalog::DictionaryConflict::FindThenInsert);
}

}  // namespace kalvento::core::products
