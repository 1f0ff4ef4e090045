#include "core/import/product_upsert.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/database/column_values.h"
#include "core/database/sql_values.h"
#include "core/import/damaged_text.h"
#include "core/import/found_row.h"
#include "core/marketplaces/marketplace_requests.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// What an insert and an update both write, from `name` to `data_hash`, in the order of their
// parameters and of the current-row query's columns.
std::vector<database::SqlValue> product_values(const NormalizedRecord& record,
                                               const std::string& name,
                                               const std::string& data_hash) {
  using database::sql_value;
  // The name takes place 0 and the hash ends the row at place 16. kProductTexts refers to these
  // places by number, so a field added in the middle shifts its entries as well as the SQL.
  std::vector<database::SqlValue> row = {name};
  for (const char* key : {"description", "brand", "category_path"}) {
    row.push_back(sql_value(stored_value(record, key)));
  }
  // Text that does not read as a whole number gives none, so a bad id or duration does not stop
  // the record.
  row.push_back(sql_value(parse_int(stored_value(record, "local_brand_id"))));
  row.push_back(sql_value(parse_int(stored_value(record, "local_category_id"))));
  for (int slot = 1; slot <= 3; ++slot) row.push_back(sql_value(stored_option_name(record, slot)));
  row.push_back(sql_value(parse_int(stored_value(record, "warranty_period_months"))));
  row.push_back(sql_value(parse_int(stored_value(record, "shipping_time_days"))));
  for (const char* key :
       {"cargo_company", "cargo_payment_type", "product_condition", "origin_country", "gtin"}) {
    row.push_back(sql_value(stored_value(record, key)));
  }
  row.emplace_back(data_hash);
  return row;
}

// Places in product_values of the texts a feed gives, each with the place of the link that goes
// with it (or its own).
constexpr std::pair<std::size_t, std::size_t> kProductTexts[] = {
    {0, 0}, {1, 1},   {2, 4},   {3, 5},   {6, 6},   {7, 7},
    {8, 8}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}};
// The column of a found row (product_row_where) that holds product_values[0].
constexpr int kFirstValueColumn = 2;

// A found product keeps each stored text, with its link, where the feed's text is damaged.
void keep_stored_over_damaged_text(std::vector<database::SqlValue>& values,
                                   const SQLite::Statement& found) {
  // A damaged brand is place 2 with its link at 4, so columns 4 and 6 of the found row, brand and
  // local_brand_id, are both restored. Keeping only the text could pair the old brand with the id
  // of another. A text without a link names its own place twice, and the second copy changes
  // nothing.
  for (const auto& [text, link] : kProductTexts) {
    // Only a text that is present can be damaged; a value the feed does not give is no string here
    // and still overwrites the stored one.
    const auto* feed_text = std::get_if<std::string>(&values[text]);
    if (feed_text == nullptr || !is_damaged_text(*feed_text)) continue;
    values[text] = database::column_value(found.getColumn(kFirstValueColumn + text));
    values[link] = database::column_value(found.getColumn(kFirstValueColumn + link));
  }
}

// A found product's row as the upsert compares it: the id, whether its missing marks are clear,
// then the columns an update overwrites, in the order of product_values; a second row tells that
// the key is shared. Each identity lookup
// adds its key column, whose own index finds the row: the "+" keeps the planner from walking the
// source's index instead, which would read every product of the source.
std::string product_row_where(std::string_view key_column) {
  // The column name is pasted into the SQL, so it must be a fixed name from the code; the source
  // and the key are bound. Ordering by id puts the lowest first, and two rows are enough to tell a
  // single match from a shared key.
  return std::string(R"sql(
SELECT id, missing_since IS NULL AND missing_count = 0 AND missing_last_checked_at IS NULL,
       name, description, brand, category_path, local_brand_id, local_category_id,
       option_1_name, option_2_name, option_3_name, warranty_period_months, shipping_time_days,
       cargo_company, cargo_payment_type, product_condition, origin_country, gtin, data_hash
FROM products WHERE +xml_source_id = ?1 AND )sql") +
         std::string(key_column) + " = ?2 ORDER BY id LIMIT 2";
}

// The lookup stepped onto the source's first product with the key, or reset and null.
template <typename Key>
SQLite::Statement* lookup(SQLite::Statement& query, std::int64_t source_id, const Key& key) {
  // An earlier caller may have left the statement on a row, and SQLite refuses new bindings until
  // it is reset. tryReset returns an error of the previous run as a code, where reset would throw
  // it.
  query.tryReset();
  query.bind(1, source_id);
  query.bind(2, key);
  if (query.executeStep()) return &query;
  query.tryReset();
  return nullptr;
}

// The record's key as the seller knows it: the group code, else the product code, else the name.
struct ProductKey {
  // The Turkish name of the key, shown to the user when its text cannot be read.
  const char* label;
  std::string value;
};

ProductKey key_of(const NormalizedRecord& record, const std::string& name) {
  if (auto group_code = stored_value(record, "group_code")) return {"Grup kodu", *group_code};
  if (auto external_code = stored_value(record, "external_product_code")) {
    return {"Ürün kodu", *external_code};
  }
  return {"Ürün adı", name};
}

}  // namespace

// In the update, ?1 to ?17 are product_values, ?18 the time and ?19 the id; the insert puts four
// columns in front, so the same values are ?5 to ?21 and the time is ?22. SQLite evaluates all
// right-hand sides of an UPDATE against the old row, so the status CASE still sees the
// missing_since that the same statement clears. The image statements are all limited to rows
// without a variant, which leaves variant images alone.
ProductWriter::ProductWriter(SQLite::Database& db)
    : db_(db),
      by_group_code_(db, product_row_where("group_code")),
      by_external_code_(db, product_row_where("external_product_code")),
      by_name_(db, product_row_where("name")),
      by_id_(db, product_row_where("id")),
      owners_(db),
      update_(db, R"sql(
UPDATE products
SET name = ?1, description = ?2, brand = ?3, category_path = ?4, local_brand_id = ?5,
    local_category_id = ?6, option_1_name = ?7, option_2_name = ?8, option_3_name = ?9,
    warranty_period_months = ?10, shipping_time_days = ?11, cargo_company = ?12,
    cargo_payment_type = ?13, product_condition = ?14, origin_country = ?15, gtin = ?16,
    data_hash = ?17, last_seen_at = ?18,
    status = CASE WHEN status = 'passive' AND missing_since IS NOT NULL THEN 'active'
                  ELSE status END,
    missing_since = NULL, missing_count = 0, missing_last_checked_at = NULL, updated_at = ?18
WHERE id = ?19)sql"),
      // A row that already holds the record's values: only its times move.
      touch_(db, "UPDATE products SET last_seen_at = ?1, updated_at = ?1 WHERE id = ?2"),
      insert_(db, R"sql(
INSERT INTO products (supplier_id, xml_source_id, external_product_code, group_code, name,
                      description, brand, category_path, local_brand_id, local_category_id,
                      option_1_name, option_2_name, option_3_name, warranty_period_months,
                      shipping_time_days, cargo_company, cargo_payment_type, product_condition,
                      origin_country, gtin, data_hash, last_seen_at, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19,
        ?20, ?21, ?22, ?22, ?22))sql"),
      images_(db, R"sql(
SELECT image_url, sort_order, status, local_path IS NULL FROM product_images
WHERE product_id = ?1 AND variant_id IS NULL ORDER BY sort_order, id)sql"),
      delete_images_(db, "DELETE FROM product_images WHERE product_id = ?1 AND variant_id IS NULL"),
      insert_image_(db, R"sql(
INSERT INTO product_images (product_id, variant_id, image_url, sort_order, status, created_at)
VALUES (?1, NULL, ?2, ?3, 'remote', ?4))sql") {}

SQLite::Statement* ProductWriter::find_product(std::int64_t source_id,
                                               const NormalizedRecord& record,
                                               const std::string& name) {
  const ProductKey key = key_of(record, name);
  // Damaged text is not searched for; the null lets find_for_record go on to the variants.
  if (is_damaged_text(key.value)) return nullptr;
  // Repeats the order of key_of, because key.value holds whichever key that function chose. If the
  // two orders differed, a product code could be looked up in the group code column.
  if (stored_value(record, "group_code")) return lookup(by_group_code_, source_id, key.value);
  if (stored_value(record, "external_product_code")) {
    return lookup(by_external_code_, source_id, key.value);
  }
  return lookup(by_name_, source_id, key.value);
}

SQLite::Statement* ProductWriter::find_for_record(std::int64_t source_id,
                                                  const NormalizedRecord& record,
                                                  const std::string& name,
                                                  const ProductIdentity& identity) {
  SQLite::Statement* found = find_product(source_id, record, name);
  if (found == nullptr &&
      (identity.missing_key != nullptr || is_damaged_text(key_of(record, name).value))) {
    found = find_by_variants(source_id, identity.variants);
  }
  return found;
}

std::optional<std::int64_t> ProductWriter::find_product_id(std::int64_t source_id,
                                                           const NormalizedRecord& record,
                                                           const std::string& name,
                                                           const ProductIdentity& identity) {
  SQLite::Statement* found = find_for_record(source_id, record, name, identity);
  if (found == nullptr) return std::nullopt;
  // The id is read before the reset, which takes the statement off its row.
  const std::int64_t id = found->getColumn(0).getInt64();
  found->tryReset();
  return id;
}

SQLite::Statement* ProductWriter::find_by_variants(std::int64_t source_id,
                                                   std::span<const VariantRow> variants) {
  for (const VariantRow& variant : variants) {
    // The first identifier that names a single product settles the search; later variants are not
    // asked whether they agree.
    for (const auto& [column, value] : carried_identifiers(variant)) {
      if (const auto id = owners_.sole_product(source_id, column, *value)) {
        // Fetches the row through the same column list as the key lookups, so upsert_product can
        // compare it in the same way. The source is bound again, so the row must belong to it.
        return lookup(by_id_, source_id, *id);
      }
    }
  }
  return nullptr;
}

std::optional<std::int64_t> ProductWriter::find_sole_product_id(std::int64_t source_id,
                                                                const NormalizedRecord& record,
                                                                const std::string& name) {
  SQLite::Statement* found = find_product(source_id, record, name);
  if (found == nullptr) return std::nullopt;
  const std::int64_t id = found->getColumn(0).getInt64();
  // The query returns at most two rows, so a second step that succeeds means the key is shared.
  // With two products under the group code "0" this function gives none, while upsert_product
  // would write to the one with the lower id. The id has to be read before this step moves on.
  const bool shared = found->executeStep();
  found->tryReset();
  if (shared) return std::nullopt;
  return id;
}

UpsertedRow ProductWriter::upsert_product(const XmlSourceRecord& source,
                                          const NormalizedRecord& record, const std::string& name,
                                          const std::string& data_hash, const std::string& now,
                                          const ProductIdentity& identity) {
  // The statement stays on the row, to be compared with the record.
  SQLite::Statement* found = find_for_record(source.id, record, name, identity);
  const ProductKey key = key_of(record, name);
  // Reached only after the variants were tried too. Throwing here keeps a product from being
  // inserted under a key that no later, readable feed would match.
  if (found == nullptr && is_damaged_text(key.value)) {
    throw UserError(
        fmt::format("{} okunamadı: '{}'; XML'de çözülemeyen karakter var, kayıt "
                    "aktarılmadı.",
                    key.label, marketplaces::truncate_for_error(key.value)));
  }
  std::vector<database::SqlValue> values = product_values(record, name, data_hash);
  if (found != nullptr) {
    const std::int64_t id = found->getColumn(0).getInt64();
    // Runs before the comparison, so a text kept from the row counts as unchanged and does not by
    // itself force a full update.
    keep_stored_over_damaged_text(values, *found);
    // Column 1 is the flag for clear missing marks; the columns after it line up with the values.
    // The comparison needs the statement on its row, and the reset after it closes the read before
    // the same table is written.
    const FoundRow row = compare_found_row(*found, 1, values);
    found->tryReset();
    write_found_row(update_, touch_, values, row, now, id);
    return {id, false};
  }
  insert_.tryReset();
  insert_.bind(1, source.supplier_id);
  insert_.bind(2, source.id);
  database::bind_optional(insert_, 3, stored_value(record, "external_product_code"));
  database::bind_optional(insert_, 4, stored_value(record, "group_code"));
  // The 17 values fill ?5 to ?21, which leaves ?22 for the time.
  database::bind_row(insert_, 5, values);
  insert_.bind(22, now);
  insert_.exec();
  // SQLite keeps the last row id per connection, so it must be read before anything else is
  // inserted on this one.
  return {db_.getLastInsertRowid(), true};
}

ProductWriter::StoredImages ProductWriter::stored_images(std::int64_t product_id,
                                                         const std::vector<std::string>& urls) {
  images_.tryReset();
  images_.bind(1, product_id);
  std::size_t position = 0;
  bool same = true;
  while (same && images_.executeStep()) {
    // The size test comes first and guards the index when more images are stored than the feed
    // lists. A matching URL is not enough: a gap in the sort order, another status or a local copy
    // also counts as a difference.
    same = position < urls.size() && images_.getColumn(0).getString() == urls[position] &&
           images_.getColumn(1).getInt64() == static_cast<std::int64_t>(position) &&
           images_.getColumn(2).getString() == "remote" && images_.getColumn(3).getInt() == 1;
    ++position;
  }
  images_.tryReset();
  // The position moves on even for a row that differs, so 0 can only mean that no row was stored.
  // If one image is stored and matches but the feed has two, the loop ends at position 1 and the
  // result is Other.
  if (position == 0) return StoredImages::None;
  return same && position == urls.size() ? StoredImages::Same : StoredImages::Other;
}

void ProductWriter::upsert_product_images(std::int64_t product_id, RowAge product,
                                          const std::vector<std::string>& urls,
                                          const std::string& now) {
  if (urls.empty()) return;
  // A URL whose text could not be decoded is never written over the stored images.
  if (product == RowAge::Existing &&
      std::any_of(urls.begin(), urls.end(), [](const auto& url) { return is_damaged_text(url); })) {
    return;
  }
  // A product that was just inserted cannot have images yet, which saves the query.
  const StoredImages stored =
      product == RowAge::New ? StoredImages::None : stored_images(product_id, urls);
  if (stored == StoredImages::Same) return;
  if (stored == StoredImages::Other) {
    delete_images_.tryReset();
    delete_images_.bind(1, product_id);
    delete_images_.exec();
  }
  // The whole list is written again after a delete, so the sort order is always 0, 1, 2 and so on,
  // without gaps.
  for (std::size_t position = 0; position < urls.size(); ++position) {
    insert_image_.tryReset();
    insert_image_.bind(1, product_id);
    insert_image_.bind(2, urls[position]);
    insert_image_.bind(3, static_cast<std::int64_t>(position));
    insert_image_.bind(4, now);
    insert_image_.exec();
  }
}

}  // namespace kalvento::core::import
