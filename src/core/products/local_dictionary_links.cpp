/*
 * Resolves a brand or category text to the id of its local dictionary row, through the dictionary
 * writer when no existing link answers. The product variants of the lookup first test whether the
 * row the product already links fits the text, and go to the writer only if it does not. The
 * product's own link is only read here, so storing a changed id is left to the caller.
 */
#include "core/products/local_dictionary_links.h"

#include <SQLiteCpp/Statement.h>

#include <optional>

#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"

namespace kalvento::core::products {
namespace {

// The inner join yields no row when the product does not exist, links no brand or links one that
// is gone. Each case ends in a lookup by text. The column order must match the category query, as
// one helper reads both by position.
constexpr const char* kLinkedBrand = R"(
  SELECT b.id, b.name, p.brand FROM products p JOIN local_brands b ON b.id = p.local_brand_id
  WHERE p.id = ?1)";
constexpr const char* kLinkedCategory = R"(
  SELECT c.id, c.full_path, p.category_path
  FROM products p JOIN local_categories c ON c.id = p.local_category_id
  WHERE p.id = ?1)";

// The id of the row the product links, when `text` is the product's text as stored or has the
// key of that row's text; `sql` reads the linked row's id and text and the product's text.
std::optional<std::int64_t> linked_row_named(SQLite::Database& db, const char* sql,
                                             std::int64_t product_id, const std::string& text) {
  SQLite::Statement linked(db, sql);
  linked.bind(1, product_id);
  if (!linked.executeStep()) return std::nullopt;
  // Either match is enough. If the product's text is "Acme" and its linked row is now named "Acme
  // Home", the text "Acme" still keeps that row, where a lookup by key could lead to another one.
  if (linked.getColumn(2).getString() != text &&
      catalog::dictionary_key(linked.getColumn(1).getString()) != catalog::dictionary_key(text)) {
    return std::nullopt;
  }
  return linked.getColumn(0).getInt64();
}

}  // namespace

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

// A link that fits is returned without any write, so `now` matters only when the brand goes to the
// writer.
std::int64_t product_local_brand(SQLite::Database& db, std::int64_t product_id,
                                 const std::string& brand, const std::string& now) {
  const auto linked = linked_row_named(db, kLinkedBrand, product_id, brand);
  return linked ? *linked : ensure_local_brand(db, brand, now);
}

// The linked row is matched by its full path, the counterpart of the product's `category_path`.
std::int64_t product_local_category(SQLite::Database& db, std::int64_t product_id,
                                    const std::string& category_path, const std::string& now) {
  const auto linked = linked_row_named(db, kLinkedCategory, product_id, category_path);
  return linked ? *linked : ensure_local_category(db, category_path, now);
}

}  // namespace kalvento::core::products
