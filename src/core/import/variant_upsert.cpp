#include "core/import/variant_upsert.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/database/column_values.h"
#include "core/database/sql_values.h"
#include "core/import/damaged_text.h"
#include "core/import/found_row.h"
#include "core/import/variant_owners.h"
#include "core/marketplaces/marketplace_requests.h"
#include "core/price_stock/change_detection.h"
#include "core/shared/currency_code.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// Binds the option names and values as ?first … ?first+5, name before value per slot.
void bind_options(SQLite::Statement& statement, int first, const VariantRow& values) {
  for (int slot = 0; slot < 3; ++slot) {
    database::bind_optional(statement, first + 2 * slot, values.option_names[slot]);
    database::bind_optional(statement, first + 2 * slot + 1, values.option_values[slot]);
  }
}

// Places in overwritten_values; a found row (variant_row_where) holds each at kFirstRowValue
// on.
constexpr std::size_t kSku = 0;
constexpr std::size_t kBarcode = 1;
constexpr std::size_t kSalePrice = 3;
constexpr std::size_t kCalculatedPrice = 4;
constexpr std::size_t kCurrency = 5;
constexpr std::size_t kStock = 7;
constexpr std::size_t kFirstOption = 10;  // option 1 name, its value, option 2 name, …
constexpr int kFirstRowValue = 5;

// The identifier or option value that makes a record's identity unreadable, with the field's
// name as the seller knows it; none when its identity reads.
std::optional<std::pair<std::string_view, std::string_view>> damaged_identity(
    const VariantRow& values) {
  const std::pair<std::string_view, const std::optional<std::string>*> identifiers[] = {
      {"Varyant kodu", &values.external_variant_code},
      {"SKU", &values.sku},
      {"Barkod", &values.barcode}};
  bool identified = false;
  for (const auto& [label, value] : identifiers) {
    if (!*value) continue;
    identified = true;
    if (is_damaged_text(**value)) return std::pair{label, std::string_view(**value)};
  }
  if (identified) return std::nullopt;
  for (const auto& value : values.option_values) {
    if (value && is_damaged_text(*value)) {
      return std::pair{"Seçenek değeri", std::string_view(*value)};
    }
  }
  return std::nullopt;
}

// "{field} okunamadı: '{text}'; …", a long text cut short: the stored value was kept, or the new
// variant took `fallback`.
std::string unreadable_value_warning(std::string_view field, std::string_view text,
                                     std::string_view fallback) {
  return fmt::format("{} okunamadı: '{}'; {}.", field, marketplaces::truncate_for_error(text),
                     fallback);
}

// The warnings of a stock the record gives unreadable, or does not give while the rest of the
// feed does: new or found, the variant's stock is 0.
void add_stock_warnings(const VariantRow& values, std::vector<std::string>& warnings) {
  if (values.unreadable_stock) {
    warnings.push_back(
        unreadable_value_warning("Stok", *values.unreadable_stock, "stok 0 yazıldı"));
  }
  if (values.absent_stock) warnings.push_back(absent_stock_warning(*values.absent_stock));
}

// A found variant's row (variant_row_where) as the price and stock it holds.
price_stock::VariantPriceStock before_of(const SQLite::Statement& found) {
  return {database::optional_double(found.getColumn(1)), found.getColumn(2).getString(),
          found.getColumn(3).getInt64()};
}

// What a found variant takes of the record's price and stock, against what it holds.
struct TakenPriceStock {
  price_stock::VariantPriceStock after;
  bool price_kept = false;  // the stored sale (and calculated) price stays
  bool stock_kept = false;
  bool currency_kept = false;
  bool currency_held = false;  // the price came in another currency and was not taken
};

// The record's price and stock, but the stored price where the feed's cannot be read or its
// mapped element is missing, the stored stock where the whole feed lacks the mapped stock
// element, and the stored price and currency where the price comes in another currency than the
// stored one: without a rate, its worth in the stored currency is unknown, and sent as it stands
// it would sell at a wrong price. Adds the warnings of what was kept or not given.
TakenPriceStock taken_price_stock(const VariantRow& values,
                                  const price_stock::VariantPriceStock& before,
                                  std::vector<std::string>& warnings) {
  TakenPriceStock taken{values.price_stock};
  const auto keep_price = [&] {
    taken.after.sale_price = before.sale_price;
    taken.price_kept = true;
  };
  if (values.unreadable_sale_price) {
    keep_price();
    warnings.push_back(
        unreadable_value_warning("Fiyat", *values.unreadable_sale_price, "kayıtlı değer korundu"));
  }
  add_stock_warnings(values, warnings);
  for (const MissingMappedField& field : values.missing_fields) {
    if (field.target == "sale_price") keep_price();
    if (field.target == "stock_quantity") {
      taken.after.stock_quantity = before.stock_quantity;
      taken.stock_kept = true;
    }
    warnings.push_back(missing_field_warning(field, true));
  }
  const std::string& currency = values.price_stock.currency;
  if (is_damaged_text(currency) || !shared::same_currency(before.currency, currency)) {
    if (!is_damaged_text(currency) && !taken.price_kept && values.price_stock.sale_price) {
      taken.currency_held = true;
      warnings.push_back(fmt::format(
          "Para birimi {} iken XML'de {} geldi; {} {} fiyatı yazılmadı, kayıtlı fiyat ve para "
          "birimi korundu.",
          shared::currency_code(before.currency), marketplaces::truncate_for_error(currency),
          *values.price_stock.sale_price, marketplaces::truncate_for_error(currency)));
    }
    keep_price();
    taken.after.currency = before.currency;
    taken.currency_kept = true;
  }
  return taken;
}

// The warnings of a new variant's values that the record could not give.
std::vector<std::string> new_variant_warnings(const VariantRow& values) {
  std::vector<std::string> warnings;
  if (values.unreadable_sale_price) {
    warnings.push_back(
        unreadable_value_warning("Fiyat", *values.unreadable_sale_price, "fiyat boş bırakıldı"));
  }
  add_stock_warnings(values, warnings);
  for (const MissingMappedField& field : values.missing_fields) {
    warnings.push_back(missing_field_warning(field, false));
  }
  return warnings;
}

// What an update writes into a found variant's row besides its times and missing marks, in the
// order of the update's parameters and of the current-row query's columns.
std::vector<database::SqlValue> overwritten_values(const VariantRow& values,
                                                   const std::string& data_hash) {
  using database::sql_value;
  std::vector<database::SqlValue> row = {sql_value(values.sku),
                                         sql_value(values.barcode),
                                         sql_value(values.purchase_price),
                                         sql_value(values.price_stock.sale_price),
                                         sql_value(values.price_stock.sale_price),
                                         values.price_stock.currency,
                                         values.tax_rate,
                                         values.price_stock.stock_quantity,
                                         sql_value(values.weight),
                                         sql_value(values.desi)};
  for (int slot = 0; slot < 3; ++slot) {
    row.push_back(sql_value(values.option_names[slot]));
    row.push_back(sql_value(values.option_values[slot]));
  }
  row.emplace_back(data_hash);
  return row;
}

// A found variant's row as the upsert compares it: the id, the previous price and stock, whether
// its missing marks are clear, then the columns an update overwrites, in the order of
// overwritten_values. Each lookup adds its condition.
std::string variant_row_where(std::string_view condition) {
  return std::string(R"sql(
SELECT id, sale_price, currency, stock_quantity,
       missing_since IS NULL AND missing_count = 0 AND missing_last_checked_at IS NULL,
       sku, barcode, purchase_price, sale_price, calculated_price, currency, tax_rate,
       stock_quantity, weight, desi, option_1_name, option_1_value, option_2_name, option_2_value,
       option_3_name, option_3_value, data_hash
FROM product_variants WHERE )sql") +
         std::string(condition) + " ORDER BY id LIMIT 1";
}

// Up to two of the product's variants (?1) whose identifier `column` is ?2: enough to tell
// whether the identifier names one variant alone.
std::string variant_ids_where(std::string_view column) {
  return "SELECT id FROM product_variants WHERE product_id = ?1 AND " + std::string(column) +
         " = ?2 ORDER BY id LIMIT 2";
}

// A variant's identifiers as keys: "e", "s" or "b" and a code, or "o" and the three option values.
std::string identifier_key(char kind, std::string_view value) {
  std::string key(1, kind);
  key.push_back('\0');
  key.append(value);
  return key;
}

std::string option_values_key(const VariantRow& values) {
  std::string key = "o";
  for (const auto& value : values.option_values) {
    key.push_back('\0');
    key.append(value.value_or(""));
  }
  return key;
}

// Stands for any variant: what a record without identifiers and option values finds.
constexpr std::string_view kAnyVariant = "*";

char identifier_kind(std::string_view column) {
  if (column == "external_variant_code") return 'e';
  return column == "sku" ? 's' : 'b';
}

// The key under which the lookup of `values` first looks for a variant: that of its first carried
// identifier, else of its option values, else any variant.
std::string lookup_key(const VariantRow& values) {
  const auto carried = carried_identifiers(values);
  if (!carried.empty()) {
    return identifier_key(identifier_kind(carried.front().first), *carried.front().second);
  }
  if (has_any_option_value(values.option_values[0], values.option_values[1],
                           values.option_values[2])) {
    return option_values_key(values);
  }
  return std::string(kAnyVariant);
}

}  // namespace

std::vector<std::pair<std::string_view, const std::string*>> carried_identifiers(
    const VariantRow& values) {
  std::vector<std::pair<std::string_view, const std::string*>> carried;
  const std::optional<std::string>* identifiers[] = {&values.external_variant_code, &values.sku,
                                                     &values.barcode};
  for (std::size_t i = 0; i < std::size(identifiers); ++i) {
    const std::optional<std::string>& value = *identifiers[i];
    if (value && !is_damaged_text(*value)) carried.emplace_back(kVariantKeyColumns[i], &*value);
  }
  return carried;
}

VariantRow variant_row(const NormalizedRecord& record) {
  VariantRow values;
  values.external_variant_code = stored_value(record, "external_variant_code");
  values.sku = stored_value(record, "sku");
  values.barcode = stored_value(record, "barcode");
  for (int slot = 1; slot <= 3; ++slot) {
    values.option_names[slot - 1] = stored_option_name(record, slot);
    values.option_values[slot - 1] = stored_value(record, option_value_key(slot));
  }
  values.purchase_price = parse_float(stored_value(record, "purchase_price"));
  values.weight = parse_float(stored_value(record, "weight"));
  values.desi = parse_float(stored_value(record, "desi"));
  values.price_stock.sale_price = parse_float(stored_value(record, "sale_price"));
  if (!values.price_stock.sale_price) {
    values.unreadable_sale_price = normalized_value(record, "sale_price");
  }
  values.price_stock.currency =
      shared::currency_code(stored_value(record, "currency").value_or("TRY"));
  const std::optional<std::int64_t> stock = parse_int(stored_value(record, "stock_quantity"));
  values.price_stock.stock_quantity = stock.value_or(0);
  if (!stock) values.unreadable_stock = normalized_value(record, "stock_quantity");
  if (const auto tax_rate = parse_float(stored_value(record, "tax_rate"))) {
    values.tax_rate = *tax_rate;
  }
  values.image_url = stored_value(record, "variant_image_url");
  if (!values.image_url) values.image_url = stored_value(record, "image_url");
  return values;
}

VariantWriter::VariantWriter(SQLite::Database& db)
    : db_(db),
      by_external_code_(db, variant_row_where("product_id = ?1 AND external_variant_code = ?2")),
      by_sku_(db, variant_row_where("product_id = ?1 AND sku = ?2")),
      by_barcode_(db, variant_row_where("product_id = ?1 AND barcode = ?2")),
      by_options_(db, variant_row_where(R"sql(product_id = ?1
  AND COALESCE(option_1_value, '') = ?2 AND COALESCE(option_2_value, '') = ?3
  AND COALESCE(option_3_value, '') = ?4)sql")),
      first_of_product_(db, variant_row_where("product_id = ?1")),
      ids_by_external_code_(db, variant_ids_where("external_variant_code")),
      ids_by_sku_(db, variant_ids_where("sku")),
      ids_by_barcode_(db, variant_ids_where("barcode")),
      by_id_(db, variant_row_where("id = ?1")),
      changes_(db),
      update_(db, R"sql(
UPDATE product_variants
SET sku = ?1, barcode = ?2, purchase_price = ?3, sale_price = ?4, calculated_price = ?5,
    currency = ?6, tax_rate = ?7, stock_quantity = ?8, weight = ?9, desi = ?10,
    option_1_name = ?11, option_1_value = ?12, option_2_name = ?13, option_2_value = ?14,
    option_3_name = ?15, option_3_value = ?16, data_hash = ?17, last_seen_at = ?18,
    status = CASE WHEN status = 'passive' AND missing_since IS NOT NULL THEN 'active'
                  ELSE status END,
    missing_since = NULL, missing_count = 0, missing_last_checked_at = NULL, updated_at = ?18
WHERE id = ?19)sql"),
      // A row that already holds the record's values: only its times move, so that its indexes
      // are left alone.
      touch_(db, "UPDATE product_variants SET last_seen_at = ?1, updated_at = ?1 WHERE id = ?2"),
      // A kept price keeps the calculated price with it.
      follow_(db, R"sql(
UPDATE product_variants
SET sale_price = ?1, calculated_price = CASE WHEN ?2 = 1 THEN calculated_price ELSE ?1 END,
    stock_quantity = ?3, updated_at = ?4
WHERE id = ?5)sql"),
      insert_(db, R"sql(
INSERT INTO product_variants (product_id, external_variant_code, sku, barcode, purchase_price,
                              sale_price, currency, tax_rate, stock_quantity, weight, desi,
                              option_1_name, option_1_value, option_2_name, option_2_value,
                              option_3_name, option_3_value, data_hash, last_seen_at, created_at,
                              updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19,
        ?19, ?19))sql"),
      first_image_(db, R"sql(
SELECT id, image_url, status FROM product_images WHERE product_id = ?1 AND variant_id = ?2
ORDER BY sort_order, id LIMIT 1)sql"),
      update_image_(db,
                    "UPDATE product_images SET image_url = ?1, status = 'remote' WHERE id = ?2"),
      insert_image_(db, R"sql(
INSERT INTO product_images (product_id, variant_id, image_url, sort_order, status, created_at)
VALUES (?1, ?2, ?3, 0, 'remote', ?4))sql") {}

SQLite::Statement* VariantWriter::lookup(std::string_view field, const std::string& value,
                                         std::int64_t product_id) {
  SQLite::Statement* query = nullptr;
  if (field == "external_variant_code") {
    query = &by_external_code_;
  } else if (field == "sku") {
    query = &by_sku_;
  } else if (field == "barcode") {
    query = &by_barcode_;
  } else {
    return nullptr;
  }
  query->tryReset();
  query->bind(1, product_id);
  query->bind(2, value);
  return positioned(*query);
}

SQLite::Statement* VariantWriter::positioned(SQLite::Statement& query) {
  if (query.executeStep()) return &query;
  query.tryReset();
  return nullptr;
}

SQLite::Statement* VariantWriter::find_unwritten(std::string_view column, const std::string& value,
                                                 std::int64_t product_id) {
  SQLite::Statement& ids = column == "external_variant_code" ? ids_by_external_code_
                           : column == "sku"                 ? ids_by_sku_
                                                             : ids_by_barcode_;
  ids.tryReset();
  ids.bind(1, product_id);
  ids.bind(2, value);
  std::optional<std::int64_t> id;
  if (ids.executeStep()) {
    id = ids.getColumn(0).getInt64();
    if (ids.executeStep()) id.reset();
  }
  ids.tryReset();
  if (!id || written_by_run(*id)) return nullptr;
  by_id_.tryReset();
  by_id_.bind(1, *id);
  return positioned(by_id_);
}

SQLite::Statement* VariantWriter::find_row(const VariantRow& values, std::int64_t product_id,
                                           RowAge product) {
  // The statement found stays on the row.
  const auto carried = carried_identifiers(values);
  if (!carried.empty()) {
    if (SQLite::Statement* found =
            lookup(carried.front().first, *carried.front().second, product_id)) {
      return found;
    }
    // A product the record has just inserted holds only what the run wrote.
    if (product == RowAge::New) return nullptr;
    for (std::size_t i = 1; i < carried.size(); ++i) {
      if (SQLite::Statement* found =
              find_unwritten(carried[i].first, *carried[i].second, product_id)) {
        return found;
      }
    }
    return nullptr;
  }
  if (damaged_identity(values)) return nullptr;
  if (has_any_option_value(values.option_values[0], values.option_values[1],
                           values.option_values[2])) {
    by_options_.tryReset();
    by_options_.bind(1, product_id);
    for (int slot = 0; slot < 3; ++slot) {
      by_options_.bind(2 + slot, values.option_values[slot].value_or(""));
    }
    return positioned(by_options_);
  }
  first_of_product_.tryReset();
  first_of_product_.bind(1, product_id);
  return positioned(first_of_product_);
}

bool VariantWriter::may_exist_in_new_product(std::int64_t product_id,
                                             const VariantRow& values) const {
  return product_id == new_product_id_ && new_product_keys_.contains(lookup_key(values));
}

void VariantWriter::note_new_product_variant(const VariantRow& inserted) {
  if (inserted.external_variant_code) {
    new_product_keys_.insert(identifier_key('e', *inserted.external_variant_code));
  }
  if (inserted.sku) new_product_keys_.insert(identifier_key('s', *inserted.sku));
  if (inserted.barcode) new_product_keys_.insert(identifier_key('b', *inserted.barcode));
  new_product_keys_.insert(option_values_key(inserted));
  new_product_keys_.insert(std::string(kAnyVariant));
}

bool VariantWriter::written_by_run(std::int64_t variant_id) const {
  return run_variants_.contains(variant_id) || record_variants_.contains(variant_id);
}

void VariantWriter::keep_record_variants() {
  for (const std::int64_t id : record_variants_) run_variants_.insert(id);
  record_variants_.clear();
}

UpsertedVariant VariantWriter::upsert_variant(std::int64_t product_id, RowAge product,
                                              const VariantRow& values,
                                              const std::string& data_hash,
                                              const std::string& now) {
  if (product == RowAge::New && product_id != new_product_id_) {
    new_product_id_ = product_id;
    new_product_keys_.clear();
  }
  // A product the record has just inserted holds only the variants it inserted since.
  SQLite::Statement* found = nullptr;
  if (product == RowAge::Existing || may_exist_in_new_product(product_id, values)) {
    found = find_row(values, product_id, product);
  }

  if (found != nullptr) {
    UpsertedVariant upserted{{found->getColumn(0).getInt64(), false}, {}};
    if (written_by_run(upserted.row.id)) {
      found->tryReset();
      upserted.warnings.push_back(
          "Bu varyant XML'de daha önceki bir kayıtta da var; ilk kaydın değerleri kullanıldı.");
      upserted.repeated = true;
      return upserted;
    }
    record_variants_.insert(upserted.row.id);
    const price_stock::VariantPriceStock before = before_of(*found);
    const TakenPriceStock taken = taken_price_stock(values, before, upserted.warnings);
    upserted.currency_held = taken.currency_held;
    std::vector<database::SqlValue> overwritten = overwritten_values(values, data_hash);
    const auto keep_stored = [&](std::size_t place) {
      overwritten[place] = database::column_value(found->getColumn(kFirstRowValue + place));
    };
    if (taken.price_kept) {
      keep_stored(kSalePrice);
      keep_stored(kCalculatedPrice);
    }
    if (taken.stock_kept) keep_stored(kStock);
    if (taken.currency_kept) keep_stored(kCurrency);
    for (const MissingMappedField& field : values.missing_fields) {
      if (field.target == "sku") keep_stored(kSku);
      if (field.target == "barcode") keep_stored(kBarcode);
    }
    // Text the feed's bytes could not give is never written over stored text; the run's warning
    // says so.
    const auto keep_stored_over_damaged = [&](const std::optional<std::string>& text,
                                              std::size_t place) {
      if (text && is_damaged_text(*text)) keep_stored(place);
    };
    keep_stored_over_damaged(values.sku, kSku);
    keep_stored_over_damaged(values.barcode, kBarcode);
    for (std::size_t slot = 0; slot < 3; ++slot) {
      keep_stored_over_damaged(values.option_names[slot], kFirstOption + 2 * slot);
      keep_stored_over_damaged(values.option_values[slot], kFirstOption + 2 * slot + 1);
    }
    const FoundRow row = compare_found_row(*found, 4, overwritten);
    found->tryReset();
    changes_.record_if_changed(product_id, upserted.row.id, before, taken.after, now);
    write_found_row(update_, touch_, overwritten, row, now, upserted.row.id);
    return upserted;
  }

  if (const auto damaged = damaged_identity(values)) {
    throw UserError(
        fmt::format("{} okunamadı: '{}'; XML'de çözülemeyen karakter var, kayıt aktarılmadı.",
                    damaged->first, marketplaces::truncate_for_error(damaged->second)));
  }
  insert_.tryReset();
  insert_.bind(1, product_id);
  database::bind_optional(insert_, 2, values.external_variant_code);
  database::bind_optional(insert_, 3, values.sku);
  database::bind_optional(insert_, 4, values.barcode);
  database::bind_optional(insert_, 5, values.purchase_price);
  database::bind_optional(insert_, 6, values.price_stock.sale_price);
  insert_.bind(7, values.price_stock.currency);
  insert_.bind(8, values.tax_rate);
  insert_.bind(9, values.price_stock.stock_quantity);
  database::bind_optional(insert_, 10, values.weight);
  database::bind_optional(insert_, 11, values.desi);
  bind_options(insert_, 12, values);
  insert_.bind(18, data_hash);
  insert_.bind(19, now);
  insert_.exec();
  if (product == RowAge::New) note_new_product_variant(values);
  record_variants_.insert(db_.getLastInsertRowid());
  return {{db_.getLastInsertRowid(), true}, new_variant_warnings(values)};
}

std::optional<UpsertedVariant> VariantWriter::follow_price_stock(std::int64_t product_id,
                                                                 const VariantRow& values,
                                                                 const std::string& now) {
  if (carried_identifiers(values).empty()) return std::nullopt;
  SQLite::Statement* found = find_row(values, product_id, RowAge::Existing);
  if (found == nullptr) return std::nullopt;
  UpsertedVariant followed{{found->getColumn(0).getInt64(), false}, {}};
  const price_stock::VariantPriceStock before = before_of(*found);
  found->tryReset();
  if (written_by_run(followed.row.id)) return std::nullopt;
  record_variants_.insert(followed.row.id);
  const TakenPriceStock taken = taken_price_stock(values, before, followed.warnings);
  followed.currency_held = taken.currency_held;
  if (!price_stock::price_stock_change_type(before, taken.after)) return followed;
  changes_.record_if_changed(product_id, followed.row.id, before, taken.after, now);
  follow_.tryReset();
  database::bind_optional(follow_, 1, taken.after.sale_price);
  follow_.bind(2, taken.price_kept ? 1 : 0);
  follow_.bind(3, taken.after.stock_quantity);
  follow_.bind(4, now);
  follow_.bind(5, followed.row.id);
  follow_.exec();
  return followed;
}

void VariantWriter::upsert_variant_image(std::int64_t product_id, std::int64_t variant_id,
                                         RowAge variant,
                                         const std::optional<std::string>& image_url,
                                         const std::string& now) {
  if (!image_url) return;
  const std::string_view url = shared::trim_whitespace(*image_url);
  if (url.empty()) return;
  if (variant == RowAge::Existing && is_damaged_text(url)) return;
  first_image_.tryReset();
  first_image_.bind(1, product_id);
  first_image_.bind(2, variant_id);
  if (variant == RowAge::Existing && first_image_.executeStep()) {
    const std::int64_t image = first_image_.getColumn(0).getInt64();
    const bool same = first_image_.getColumn(1).getString() == url &&
                      first_image_.getColumn(2).getString() == "remote";
    first_image_.tryReset();
    if (same) return;
    update_image_.tryReset();
    update_image_.bind(1, std::string(url));
    update_image_.bind(2, image);
    update_image_.exec();
    return;
  }
  first_image_.tryReset();
  insert_image_.tryReset();
  insert_image_.bind(1, product_id);
  insert_image_.bind(2, variant_id);
  insert_image_.bind(3, std::string(url));
  insert_image_.bind(4, now);
  insert_image_.exec();
}

}  // namespace kalvento::core::import
