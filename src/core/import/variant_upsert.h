#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/import/missing_mapped_fields.h"
#include "core/import/normalized_record.h"
#include "core/import/seen_ids.h"
#include "core/price_stock/change_rows.h"

namespace kalvento::core::import {

// A variant record's values as the variant row stores them, with the URL of its own image (its
// variant image, else its first image).
struct VariantRow {
  std::optional<std::string> external_variant_code;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_names[3];
  std::optional<std::string> option_values[3];
  std::optional<double> purchase_price;
  std::optional<double> weight;
  std::optional<double> desi;
  price_stock::VariantPriceStock price_stock;
  double tax_rate = 20.0;
  std::optional<std::string> image_url;
  // The feed's sale price or stock text (trimmed) when there is one that does not read as a
  // number: a variant that exists keeps its stored price in its place; a stock such as
  // "Tükendi" is 0.
  std::optional<std::string> unreadable_sale_price;
  std::optional<std::string> unreadable_stock;
  // The mapped price, SKU, barcode or stock the record lacks (set by the caller, who knows the
  // mappings): a variant that exists keeps its stored value for each.
  std::vector<MissingMappedField> missing_fields;
  // The mapped stock path when the record lacks the element that the rest of the feed has (set by
  // the caller): its stock is 0.
  std::optional<std::string> absent_stock;
};

// Values taken as the record holds them (not trimmed); the defaults: option names "Renk" and
// "Beden", currency "TRY", tax rate 20, stock 0; prices and measures none when unreadable.
VariantRow variant_row(const NormalizedRecord& record);

// The record's identifiers that it carries, in lookup order (external variant code, SKU,
// barcode): present, and readable (text the feed's bytes could not give is no identifier).
std::vector<std::pair<std::string_view, const std::string*>> carried_identifiers(
    const VariantRow& values);

// The row id of a product or variant and whether it was inserted.
struct UpsertedRow {
  std::int64_t id = 0;
  bool created = false;
};

// A variant's row, with what the record could not say about it: "Fiyat okunamadı: '…'; kayıtlı
// değer korundu." for each value whose stored one was kept, and the like for a new variant.
struct UpsertedVariant {
  UpsertedRow row;
  std::vector<std::string> warnings;
  // The run wrote the variant from an earlier record: this record left it as it was.
  bool repeated = false;
  // The record's price came in another currency than the stored one and was not taken.
  bool currency_held = false;
};

// Whether a row was inserted by the record being imported: such a row has no images yet.
enum class RowAge { New, Existing };

inline RowAge age_of(const UpsertedRow& row) {
  return row.created ? RowAge::New : RowAge::Existing;
}

// Writes the variants of imported products on one connection, inside the caller's transaction,
// with its statements prepared once.
class VariantWriter {
 public:
  explicit VariantWriter(SQLite::Database& db);

  // Finds the product's variant by the first identifier the record carries (the external
  // variant code, else the SKU, else the barcode; else the three option values, else the
  // product's first variant). When that finds none in an existing product, each further
  // identifier the record carries is tried before anything is created, taking the variant it
  // names when it names one alone that the run has not written yet: a renamed or emptied code
  // element, whose SKU the barcode then stands in for, makes no second variant. Records a price
  // or stock change of a found one as a pending `product_changes` row, and overwrites it with the
  // record's values (clearing its missing marks; its status stays, but a variant the
  // missing-product policy made passive is active again, so that a size that comes back is sold
  // again) or inserts a new one. A found variant keeps the sale price whose text the feed has but
  // cannot read, and each missing mapped field, with a warning; a new one takes none for them,
  // with a warning as well. A found variant keeps its price and currency when the price comes in
  // another currency, with a warning. A stock the feed gives unreadable, or a record without the
  // stock element that the rest of the feed has, is 0, with a warning. A found variant keeps each
  // stored text (SKU, barcode, currency, option name or value) whose feed text could not be
  // decoded. A record whose identity (its identifiers, else its option values) could not be
  // decoded and finds no variant throws "{field} okunamadı: …": it would make a variant the
  // catalog may hold already. A variant the run already wrote from an earlier record is left as
  // that record wrote it, with a warning: a feed that lists a variant twice decides its values
  // once per run, by its first listing.
  UpsertedVariant upsert_variant(std::int64_t product_id, RowAge product, const VariantRow& values,
                                 const std::string& data_hash, const std::string& now);

  // For a record skipped for a rejected option, whose product stays as it is: the product's
  // variant that the record's identifiers find (as upsert_variant finds it, never by option
  // values) takes the price and stock that upsert_variant would give it, its change recorded, and
  // nothing else; its status, missing marks and last sighting stay. None when the record
  // identifies no variant of the product, or the run wrote it already.
  std::optional<UpsertedVariant> follow_price_stock(std::int64_t product_id,
                                                    const VariantRow& values,
                                                    const std::string& now);

  // The products whose variants got a price or stock change since the last call.
  std::set<std::int64_t> take_changed_products() { return changes_.take_changed_products(); }

  // The variants the current record wrote count as written by the run once its writes stand;
  // they are forgotten when its writes are rolled back.
  void keep_record_variants();
  void drop_record_variants() { record_variants_.clear(); }

  // Points the variant's first image (lowest sort order, then id) at the trimmed URL, or adds it
  // as image 0; no URL, or a blank one, leaves the variant's images alone.
  void upsert_variant_image(std::int64_t product_id, std::int64_t variant_id, RowAge variant,
                            const std::optional<std::string>& image_url, const std::string& now);

 private:
  // Whether the lookup of `values` could find a variant of a product inserted by the record
  // being imported: only those the record inserted itself are there.
  bool may_exist_in_new_product(std::int64_t product_id, const VariantRow& values) const;
  // Whether the run, this record included, has written the variant already.
  bool written_by_run(std::int64_t variant_id) const;
  // Keeps the keys under which a later lookup finds a variant just inserted into a new product.
  void note_new_product_variant(const VariantRow& inserted);

  // The product's variant with the values, as upsert_variant finds it, stepped onto its row; null
  // when none.
  SQLite::Statement* find_row(const VariantRow& values, std::int64_t product_id, RowAge product);
  // The product's variant that the identifier names alone and that the run has not written,
  // stepped onto its row; null when none.
  SQLite::Statement* find_unwritten(std::string_view column, const std::string& value,
                                    std::int64_t product_id);

  // The product's first variant (lowest id) whose `field` ("external_variant_code", "sku" or
  // "barcode") is `value`, stepped onto its row (the id, then what the upsert compares); null
  // when none, and for any other field.
  SQLite::Statement* lookup(std::string_view field, const std::string& value,
                            std::int64_t product_id);
  // The query stepped onto its first row, or reset and null without one.
  static SQLite::Statement* positioned(SQLite::Statement& query);

  SQLite::Database& db_;
  SQLite::Statement by_external_code_;
  SQLite::Statement by_sku_;
  SQLite::Statement by_barcode_;
  SQLite::Statement by_options_;
  SQLite::Statement first_of_product_;
  SQLite::Statement ids_by_external_code_;
  SQLite::Statement ids_by_sku_;
  SQLite::Statement ids_by_barcode_;
  SQLite::Statement by_id_;
  price_stock::DetectedChangeWriter changes_;
  SQLite::Statement update_;
  SQLite::Statement touch_;
  SQLite::Statement follow_;
  SQLite::Statement insert_;
  SQLite::Statement first_image_;
  SQLite::Statement update_image_;
  SQLite::Statement insert_image_;

  // The variants inserted for the product that the current record inserted, by every key a
  // lookup may find them under, so that a product of many variants is not walked per variant.
  std::int64_t new_product_id_ = 0;
  std::unordered_set<std::string> new_product_keys_;

  SeenIds run_variants_;                              // written by earlier records of the run
  std::unordered_set<std::int64_t> record_variants_;  // written by the current record
};

}  // namespace kalvento::core::import
