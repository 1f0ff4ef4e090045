/*
 * Turns one published listing into local rows: brand, category, product, images and variant. The
 * import source is ensured first, because its two ids decide where a product is looked up and
 * created. For each listing the brand and category ids come before the product row that stores
 * them, the product id before its images and variant, and the variant id before the variant's
 * image. Nothing here commits, so a failure part way leaves it to the caller's transaction to undo
 * the rows already written.
 */
#include "core/listing_import/listing_products.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <array>
#include <optional>
#include <string_view>

#include "core/catalog/dictionary_text.h"
#include "core/catalog/local_dictionary_writes.h"
#include "core/database/sql_values.h"
#include "core/marketplace_accounts/listing_matching.h"
#include "core/shared/trim.h"

namespace kalvento::core::listing_import {
namespace {

using database::bind_values;
using database::execute;
using database::query_int64;
using marketplace_accounts::external_product_id;
using marketplace_accounts::normalize_code;
using marketplace_accounts::product_group_code;
using marketplaces::PublishedMarketplaceProduct;

// Limits the product's own images only; the variant's image is stored apart from them and does not
// count.
constexpr std::size_t kMaxProductImages = 8;

// The listing's option names and values, padded with absent ones to three.
struct OptionColumns {
  std::array<std::optional<std::string>, 3> names;
  std::array<std::optional<std::string>, 3> values;
};

// A listing with one option fills the first place and leaves two null, which clears those columns
// when a row is refreshed. A fourth option and later ones are dropped.
OptionColumns option_columns(const PublishedMarketplaceProduct& listing) {
  OptionColumns columns;
  for (std::size_t i = 0; i < listing.options.size() && i < 3; ++i) {
    columns.names[i] = listing.options[i].first;
    columns.values[i] = listing.options[i].second;
  }
  return columns;
}

// The words of a key joined by one blank: a listing names the entry whose key has the same words,
// "Deniz   Spor" the brand "Deniz Spor" and the other way round.
std::string words_of(std::string_view key) {
  // A blank goes only between words, so leading, trailing and repeated whitespace disappears. A
  // key with no words gives an empty string.
  std::string words;
  for (const std::string_view word : shared::split_whitespace(key)) {
    if (!words.empty()) words += ' ';
    words += word;
  }
  return words;
}

// The key's words as a GLOB pattern: each word literally, anything between them. It reads the
// keys that begin with the first word through the key's index, which are then compared word by
// word.
std::string words_pattern(std::string_view words) {
  // "deniz spor" becomes "deniz*spor", which also matches "deniz su spor"; that is why the caller
  // compares the words again. A GLOB special character is put in brackets to stand for itself, so
  // "a*b c" becomes "a[*]b*c".
  std::string pattern;
  for (const char c : words) {
    if (c == ' ') {
      pattern += '*';
    } else if (c == '*' || c == '?' || c == '[') {
      pattern.append("[").append(1, c).append("]");
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// The row of `table` (a brand or category table, named by this file) whose key has the words of
// `key`, when no row holds the key itself; the oldest of several.
std::optional<std::int64_t> row_with_words(SQLite::Database& db, std::string_view table,
                                           std::string_view key_column, const std::string& key) {
  const std::string words = words_of(key);
  // Table and column names cannot be bound as parameters, so they are formatted into the text and
  // must be constants of this code, never listing data. The key itself is bound.
  SQLite::Statement rows(
      db, fmt::format("SELECT id, {1} FROM {0} WHERE {1} GLOB ?1 ORDER BY id", table, key_column));
  rows.bind(1, words_pattern(words));
  while (rows.executeStep()) {
    // The pattern lets too much through, so only equal word lists count. Rows come in ascending id
    // order, which makes the first hit the oldest one.
    if (words_of(rows.getColumn(1).getString()) == words) return rows.getColumn(0).getInt64();
  }
  return std::nullopt;
}

// The listing's brand as a local brand under the dictionary's key, or the brand whose key has its
// words; a brand found is kept as it is, also when it is passive.
std::optional<std::int64_t> ensure_local_brand(SQLite::Database& db,
                                               catalog::LocalDictionaryWriter& dictionary,
                                               const std::optional<std::string>& brand,
                                               const std::string& now) {
  // A missing or blank brand gives no id, and a refreshed product then loses the local brand it
  // had.
  const auto name = shared::trimmed_non_empty(brand);
  if (!name) return std::nullopt;
  const std::string key = catalog::dictionary_key(*name);
  // The exact key goes first: when it exists, the search by words is skipped and the write below
  // runs in Keep mode. Only a key that is not there is compared by words, so that a difference in
  // spacing does not open a second brand.
  if (!dictionary.find_brand(key)) {
    if (const auto found = row_with_words(db, "local_brands", "normalized_name", key)) {
      return found;
    }
  }
  return dictionary.write_brand(*name, key, now, catalog::DictionaryConflict::Keep);
}

// One root category per category text: the text is not split into levels. It is named after its
// last level; a category found as a brand is, by its key or its words, is kept as it is.
std::optional<std::int64_t> ensure_local_category(SQLite::Database& db,
                                                  catalog::LocalDictionaryWriter& dictionary,
                                                  const std::optional<std::string>& category,
                                                  const std::string& now) {
  const auto whole = shared::trimmed_non_empty(category);
  if (!whole) return std::nullopt;
  const std::string key = catalog::dictionary_key(*whole);
  if (!dictionary.find_category(key)) {
    if (const auto found = row_with_words(db, "local_categories", "normalized_path", key)) {
      return found;
    }
  }
  // "Giyim > Elbise" is named "Elbise", and a text without '>' is its own name. A text that ends
  // in '>' leaves an empty last level, so the whole text is used as the name instead.
  const std::size_t last = whole->rfind('>');
  const std::string leaf = last == std::string::npos
                               ? *whole
                               : std::string(shared::trim_whitespace(whole->substr(last + 1)));
  return dictionary.write_category({std::nullopt, leaf.empty() ? *whole : leaf, *whole, key}, now,
                                   catalog::DictionaryConflict::Keep);
}

// The first eight images of the listing, while the product has no image of its own.
void insert_product_images(SQLite::Database& db, std::int64_t product_id,
                           const PublishedMarketplaceProduct& listing, const std::string& now) {
  if (listing.images.empty()) return;
  // Only rows without a variant count as the product's own images. The variant images written
  // later in the same import therefore do not stop a product from getting its set.
  const auto existing = query_int64(
      db, "SELECT 1 FROM product_images WHERE product_id = ?1 AND variant_id IS NULL LIMIT 1",
      product_id);
  if (existing) return;
  SQLite::Statement insert(db, R"(
    INSERT INTO product_images (product_id, variant_id, image_url, sort_order, status, created_at)
    VALUES (?1, NULL, ?2, ?3, 'remote', ?4))");
  for (std::size_t i = 0; i < listing.images.size() && i < kMaxProductImages; ++i) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so each
    // round resets before it binds. On the first round the reset changes nothing.
    insert.reset();
    // The position in the listing becomes the sort order, 0 to 7, which keeps the marketplace's
    // order of images.
    bind_values(insert, product_id, listing.images[i], static_cast<std::int64_t>(i), now);
    insert.exec();
  }
}

// The variant of the product that the listing is: found by the listing's barcode, else its stock
// code, else its marketplace id; written over, or created.
std::int64_t upsert_marketplace_variant(SQLite::Database& db, std::int64_t product_id,
                                        const PublishedMarketplaceProduct& listing,
                                        const std::string& now) {
  const std::optional<std::string> external_id = external_product_id(listing);
  std::optional<std::int64_t> variant_id;
  // Only the first identifier the listing has is tried. A barcode that finds nothing does not fall
  // back to the stock code: the variant is then created. The search stays inside this product, so
  // the same barcode under another product is not touched.
  if (listing.barcode) {
    variant_id = find_variant_in_product(db, product_id, VariantKey::Barcode, *listing.barcode);
  } else if (listing.stock_code) {
    variant_id = find_variant_in_product(db, product_id, VariantKey::Sku, *listing.stock_code);
  } else if (external_id) {
    variant_id =
        find_variant_in_product(db, product_id, VariantKey::ExternalVariantCode, *external_id);
  }
  const OptionColumns options = option_columns(listing);
  // A listing without a VAT rate is stored with 20.
  const double tax_rate = listing.vat_rate.value_or(20.0);
  if (variant_id) {
    // Every listing column is written over, also with null: a listing without a stock code clears
    // the variant's `sku`. The sale price goes into both `sale_price` and `calculated_price`
    // through ?11, and a passive variant becomes active again. `created_at` keeps its value.
    SQLite::Statement update(db, R"(
      UPDATE product_variants SET
        external_variant_code = ?2, sku = ?3, barcode = ?4,
        option_1_name = ?5, option_1_value = ?6, option_2_name = ?7, option_2_value = ?8,
        option_3_name = ?9, option_3_value = ?10,
        sale_price = ?11, calculated_price = ?11, currency = ?12, tax_rate = ?13,
        stock_quantity = ?14, status = 'active', last_seen_at = ?15, updated_at = ?15
      WHERE id = ?1)");
    bind_values(update, *variant_id, external_id, listing.stock_code, listing.barcode,
                options.names[0], options.values[0], options.names[1], options.values[1],
                options.names[2], options.values[2], listing.sale_price, listing.currency, tax_rate,
                listing.stock_quantity, now);
    update.exec();
    return *variant_id;
  }
  SQLite::Statement insert(db, R"(
    INSERT INTO product_variants
      (product_id, external_variant_code, sku, barcode, option_1_name, option_1_value,
       option_2_name, option_2_value, option_3_name, option_3_value, sale_price,
       calculated_price, currency, tax_rate, stock_quantity, status, last_seen_at, created_at,
       updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11, ?12, ?13, ?14, 'active', ?15, ?15,
            ?15))");
  bind_values(insert, product_id, external_id, listing.stock_code, listing.barcode,
              options.names[0], options.values[0], options.names[1], options.values[1],
              options.names[2], options.values[2], listing.sale_price, listing.currency, tax_rate,
              listing.stock_quantity, now);
  insert.exec();
  // The id belongs to the latest insert on this connection, so it must be read before any other
  // insert runs.
  return db.getLastInsertRowid();
}

// The variant's image: the listing's first image.
void upsert_variant_image(SQLite::Database& db, std::int64_t product_id, std::int64_t variant_id,
                          const PublishedMarketplaceProduct& listing, const std::string& now) {
  if (listing.images.empty()) return;
  // Only the first image is considered. When it is blank the variant's image stays as it is, even
  // if the listing has further images.
  const auto url = shared::trimmed_non_empty(listing.images.front());
  if (!url) return;
  // The variant's leading image is the one replaced, in place and with its sort order kept; its
  // other images are left alone. Refreshing the same listing again therefore adds no rows.
  const auto image_id = query_int64(db, R"(
    SELECT id FROM product_images WHERE product_id = ?1 AND variant_id = ?2
    ORDER BY sort_order, id LIMIT 1)",
                                    product_id, variant_id);
  if (image_id) {
    execute(db, "UPDATE product_images SET image_url = ?2, status = 'remote' WHERE id = ?1",
            *image_id, *url);
    return;
  }
  execute(db, R"(
    INSERT INTO product_images (product_id, variant_id, image_url, sort_order, status, created_at)
    VALUES (?1, ?2, ?3, 0, 'remote', ?4))",
          product_id, variant_id, *url, now);
}

}  // namespace

// The supplier is settled before the feed source, since the source is looked up and created under
// the supplier's id. Running it again with the same name finds both rows and only makes them
// active and renews their time.
MarketplaceImportSource ensure_marketplace_import_source(SQLite::Database& db,
                                                         std::string_view marketplace_name,
                                                         const std::string& now) {
  const std::string code = "MARKETPLACE-" + normalize_code(marketplace_name);
  const std::string name = fmt::format("{} Yayındaki Ürünler", marketplace_name);

  MarketplaceImportSource source;
  // The supplier is found by its code or by its name, so one whose code was changed is still found
  // while the name holds. A supplier found keeps its own name and code.
  const auto supplier_id = query_int64(db, R"(
    SELECT id FROM suppliers
    WHERE code = ?1 OR LOWER(TRIM(name)) = LOWER(TRIM(?2))
    LIMIT 1)",
                                       code, name);
  if (supplier_id) {
    execute(db, "UPDATE suppliers SET is_active = 1, updated_at = ?2 WHERE id = ?1", *supplier_id,
            now);
    source.supplier_id = *supplier_id;
  } else {
    execute(db, R"(
      INSERT INTO suppliers (name, code, website, is_active, created_at, updated_at)
      VALUES (?1, ?2, NULL, 1, ?3, ?3))",
            name, code, now);
    source.supplier_id = db.getLastInsertRowid();
  }

  // The name must match exactly here, unlike the supplier's, and only within this supplier. A
  // source of the same name under another supplier is not taken.
  const auto source_id =
      query_int64(db, "SELECT id FROM xml_sources WHERE supplier_id = ?1 AND name = ?2 LIMIT 1",
                  source.supplier_id, name);
  if (source_id) {
    execute(db, "UPDATE xml_sources SET is_active = 1, updated_at = ?2 WHERE id = ?1", *source_id,
            now);
    source.xml_source_id = *source_id;
  } else {
    execute(db, R"(
      INSERT INTO xml_sources
        (supplier_id, name, source_type, source_url, auth_type, variant_mode, is_active,
         created_at, updated_at)
      VALUES (?1, ?2, 'marketplace', NULL, 'none', 'marketplace', 1, ?3, ?3))",
            source.supplier_id, name, now);
    source.xml_source_id = db.getLastInsertRowid();
  }
  return source;
}

// Listings with the same group code share one product. Each of them writes its title, description,
// brand, category and option names over the product, so the last one processed stands, while the
// product's images come from the first that has any. Each listing then finds or adds its own
// variant.
MarketplaceProductCreation create_marketplace_product_from_published(
    SQLite::Database& db, const MarketplaceImportSource& source,
    const PublishedMarketplaceProduct& listing, const std::string& now) {
  const std::string code = product_group_code(listing);
  catalog::LocalDictionaryWriter dictionary(db);
  const auto brand_id = ensure_local_brand(db, dictionary, listing.brand, now);
  const auto category_id = ensure_local_category(db, dictionary, listing.category_name, now);
  const OptionColumns options = option_columns(listing);

  MarketplaceProductCreation creation;
  // The group code is looked up only within this feed source, so products of other feeds with the
  // same code are never refreshed here. If several rows hold the code, the newest is taken.
  const auto product_id = query_int64(db, R"(
    SELECT id FROM products WHERE xml_source_id = ?1 AND external_product_code = ?2
    ORDER BY id DESC LIMIT 1)",
                                      source.xml_source_id, code);
  if (product_id) {
    // The supplier, source, external code and group code are not in the list, so a refresh keeps
    // the values the product was created with. The product row holds option names only; the values
    // are on its variants.
    SQLite::Statement update(db, R"(
      UPDATE products SET
        name = ?2, description = ?3, brand = ?4, category_path = ?5, local_brand_id = ?6,
        local_category_id = ?7, option_1_name = ?8, option_2_name = ?9, option_3_name = ?10,
        status = 'active', last_seen_at = ?11, updated_at = ?11
      WHERE id = ?1)");
    bind_values(update, *product_id, listing.title, listing.description, listing.brand,
                listing.category_name, brand_id, category_id, options.names[0], options.names[1],
                options.names[2], now);
    update.exec();
    creation.product_id = *product_id;
  } else {
    SQLite::Statement insert(db, R"(
      INSERT INTO products
        (supplier_id, xml_source_id, external_product_code, group_code, name, description, brand,
         category_path, local_brand_id, local_category_id, option_1_name, option_2_name,
         option_3_name, status, last_seen_at, created_at, updated_at)
      VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 'active', ?14, ?14, ?14))");
    // The group code is the listing's main product id when it has one, else the same code the
    // product is found by.
    bind_values(insert, source.supplier_id, source.xml_source_id, code,
                listing.product_main_id.value_or(code), listing.title, listing.description,
                listing.brand, listing.category_name, brand_id, category_id, options.names[0],
                options.names[1], options.names[2], now);
    insert.exec();
    creation.product_id = db.getLastInsertRowid();
    creation.product_created = true;
  }

  // The images need the product id, and the variant's image needs the variant id, so these three
  // calls must stay in this order.
  insert_product_images(db, creation.product_id, listing, now);
  creation.variant_id = upsert_marketplace_variant(db, creation.product_id, listing, now);
  upsert_variant_image(db, creation.product_id, creation.variant_id, listing, now);
  return creation;
}

std::optional<std::int64_t> find_variant_in_product(SQLite::Database& db, std::int64_t product_id,
                                                    VariantKey key, std::string_view value) {
  const std::string_view trimmed = shared::trim_whitespace(value);
  if (trimmed.empty()) return std::nullopt;
  // A column name cannot be bound, so each key has its own statement. A new `VariantKey` value
  // needs a case here, or a null pointer would reach the query.
  const char* sql = nullptr;
  switch (key) {
    case VariantKey::Barcode:
      sql = "SELECT id FROM product_variants WHERE product_id = ?1 AND barcode = ?2 LIMIT 1";
      break;
    case VariantKey::Sku:
      sql = "SELECT id FROM product_variants WHERE product_id = ?1 AND sku = ?2 LIMIT 1";
      break;
    case VariantKey::ExternalVariantCode:
      sql =
          "SELECT id FROM product_variants WHERE product_id = ?1 AND external_variant_code = ?2 "
          "LIMIT 1";
      break;
  }
  return query_int64(db, sql, product_id, std::string(trimmed));
}

}  // namespace kalvento::core::listing_import
