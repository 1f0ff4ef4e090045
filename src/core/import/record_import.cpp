/*
 * Brings one normalized feed record into the catalog in two stages. prepare_record_import computes
 * what needs no database and records a refusal, a rejected option or a missing key as values
 * instead of acting on them. RecordImporter then acts on those values: it throws for a refusal,
 * follows only price and stock for a rejected option, and otherwise writes links and options, the
 * product, its images and its variants in that order. Variant rows and variant hashes are matched
 * by index between the stages.
 */
#include "core/import/record_import.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/import/missing_mapped_fields.h"
#include "core/import/nested_variants.h"
#include "core/import/record_normalization.h"
#include "core/products/product_field_rules.h"
#include "core/shared/hashing.h"
#include "core/shared/json_text.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// The fingerprint of a record: its fields as one compact JSON object, keys sorted.
std::string data_hash(const NormalizedRecord& record) {
  // The hash covers this exact text, so a change to the order, the separators or the escaping
  // alters the fingerprint of a record whose fields stayed the same. Fields a=1 and b=2 give
  // {"a":"1","b":"2"}; the size test below leaves out the comma before the first field.
  std::string object = "{";
  for (const auto& [field, value] : record) {
    if (object.size() > 1) object.push_back(',');
    shared::append_json_string(object, field);
    object.push_back(':');
    shared::append_json_string(object, value);
  }
  object.push_back('}');
  return shared::sha256_hex(object);
}

// The record's numbers within the bounds that manual entry keeps; the first beyond them throws
// with its field's text. A negative stock stays as the feed gives it, down to the negative of
// the largest count, so that a catalog's stocks still add up.
void ensure_feed_numbers(const NormalizedRecord& product, std::span<const VariantRow> variants) {
  using products::ensure_amount;
  using products::ensure_count;
  ensure_count(parse_int(stored_value(product, "warranty_period_months")), "Garanti süresi");
  ensure_count(parse_int(stored_value(product, "shipping_time_days")), "Kargo süresi");
  for (const VariantRow& variant : variants) {
    ensure_amount(variant.price_stock.sale_price, "Satış fiyatı");
    ensure_amount(variant.purchase_price, "Alış fiyatı");
    ensure_amount(variant.tax_rate, "KDV oranı");
    const std::int64_t stock = variant.price_stock.stock_quantity;
    if (stock >= 0) ensure_count(stock, "Stok");
    // A stock of -5 passes both checks; one below -kMaxCount throws. The limit is written out in
    // the message, so it has to be kept in step with the constant.
    if (stock < -products::kMaxCount) throw UserError("Stok en az -1.000.000.000 olabilir.");
    ensure_amount(variant.weight, "Ağırlık");
    ensure_amount(variant.desi, "Desi");
  }
}

}  // namespace

PreparedRecordImport prepare_record_import(const XmlRecord& feed_record,
                                           const NormalizedRecord& normalized,
                                           std::span<const FieldMappingRecord> mappings,
                                           const std::set<std::string, std::less<>>& rejected,
                                           const MappedFieldCheck& mapped_fields) {
  PreparedRecordImport prepared;
  prepared.product = normalized;
  // Comes before the nested variants, so that they are built from a product whose code and group
  // code are already filled in.
  apply_product_identity_defaults(prepared.product, feed_record);
  NestedVariants nested = build_nested_variants(prepared.product, feed_record, mappings);
  prepared.variants = std::move(nested.records);
  // Before the name: the field cut off may be the name itself.
  if (const std::string* field = feed_record.oversized_field()) {
    prepared.refusal = oversized_field_text(*field);
    return prepared;
  }
  if (!normalized_value(normalized, "name")) {
    prepared.refusal = "Urun adi eslestirmesi bos geldi.";
    return prepared;
  }
  prepared.name = normalized.at("name");
  if (!prepared.variants.empty()) {
    copy_option_names_to_product(prepared.product, prepared.variants.front());
  }
  // With nested variants the product now carries option names without values, and a slot without a
  // value is not checked for rejection, so the variants decide. Without them the product's own
  // options do.
  prepared.rejected = has_rejected_option(prepared.product, prepared.variants, rejected);
  // Looks at the record as mapped, not at prepared.product: a code filled in by the identity
  // defaults does not hide that the mapped field was missing.
  prepared.missing_key = mapped_fields.missing_product_key(normalized);
  const auto add_variant_row = [&](const NormalizedRecord& variant, const XmlRecord& element,
                                   bool sku_from_barcode) {
    VariantRow& row = prepared.variant_rows.emplace_back(variant_row(variant));
    row.missing_fields = mapped_fields.missing(variant, element, sku_from_barcode);
    row.absent_stock = mapped_fields.absent_stock(variant, element);
  };
  // There is at least one row for an accepted record. No nested variants give one row, made from
  // the product, and no hash; three give three rows and three hashes, and the importer relies on
  // that match.
  if (prepared.variants.empty()) add_variant_row(prepared.product, feed_record, false);
  for (std::size_t i = 0; i < prepared.variants.size(); ++i) {
    const NestedVariantOrigin& origin = nested.origins[i];
    add_variant_row(prepared.variants[i], *origin.element, origin.sku_from_barcode);
    prepared.variant_hashes.push_back(data_hash(prepared.variants[i]));
  }
  prepared.image_urls = collect_product_image_urls(prepared.product);
  return prepared;
}

// The source and the approved mappings are kept by reference and must outlive the importer.
RecordImporter::RecordImporter(SQLite::Database& db, const XmlSourceRecord& source,
                               const XmlCatalogMappingSet& approved)
    : source_(source), approved_(approved), links_(db), products_(db), variants_(db) {}

RecordImport RecordImporter::import_prepared_record(PreparedRecordImport& prepared,
                                                    const std::string& now) {
  // Both checks that throw come before the first write, and before the test for a rejected option:
  // a record with a number out of bounds fails even if it would otherwise be skipped.
  if (prepared.refusal) throw UserError(*prepared.refusal);
  ensure_feed_numbers(prepared.product, prepared.variant_rows);
  const MissingMappedField* missing_key = prepared.missing_key ? &*prepared.missing_key : nullptr;
  const ProductIdentity identity{prepared.variant_rows, missing_key};
  // Branches off before the links and options are touched, so a held record adds none to the
  // dictionary.
  if (prepared.rejected) return follow_held_product(prepared, identity, now);

  NormalizedRecord& record = prepared.product;
  links_.resolve_local_catalog_links(record, approved_, now);
  links_.ensure_local_options(prepared.variants, now);
  // Taken after the catalog links were written into the record, so a different link changes the
  // fingerprint as well. This is why the product's hash is not made during preparation, as those
  // of the variants are.
  const std::string product_hash = data_hash(record);
  const UpsertedRow product =
      products_.upsert_product(source_, record, prepared.name, product_hash, now, identity);
  products_.upsert_product_images(product.id, age_of(product), prepared.image_urls, now);

  RecordImport result;
  result.outcome = product.created ? RecordImportOutcome::Created : RecordImportOutcome::Updated;
  result.product_id = product.id;
  result.product_created = product.created;
  if (missing_key) result.warnings.push_back(missing_field_warning(*missing_key, !product.created));
  for (std::size_t i = 0; i < prepared.variant_rows.size(); ++i) {
    const VariantRow& values = prepared.variant_rows[i];
    // A product without nested variants is its own variant, with the product's fingerprint.
    const std::string& hash = prepared.variants.empty() ? product_hash : prepared.variant_hashes[i];
    UpsertedVariant variant =
        variants_.upsert_variant(product.id, age_of(product), values, hash, now);
    if (!variant.repeated) {
      variants_.upsert_variant_image(product.id, variant.row.id, age_of(variant.row),
                                     values.image_url, now);
    }
    // One new variant is enough: an existing product with two known variants and one new one is
    // reported as Created, while product_created stays false.
    if (variant.row.created) result.outcome = RecordImportOutcome::Created;
    add_variant(result, std::move(variant));
  }
  return result;
}

RecordImport RecordImporter::follow_held_product(const PreparedRecordImport& prepared,
                                                 const ProductIdentity& identity,
                                                 const std::string& now) {
  RecordImport result;
  result.outcome = RecordImportOutcome::Skipped;
  result.held_product_id =
      products_.find_product_id(source_.id, prepared.product, prepared.name, identity);
  // The catalog does not hold the product, so nothing is written and no warning is given.
  if (!result.held_product_id) return result;
  std::size_t followed = 0;
  for (const VariantRow& values : prepared.variant_rows) {
    if (auto variant = variants_.follow_price_stock(*result.held_product_id, values, now)) {
      ++followed;
      add_variant(result, std::move(*variant));
    }
  }
  // Put in front of the variants' own warnings, though its count is known only after the loop.
  // With three rows of which two are recognised it says 2; it is given for 0 too.
  result.warnings.insert(
      result.warnings.begin(),
      fmt::format("Kayıtlı ürün eksik ürün işleminden korundu; XML'de tanınan {} varyantının fiyat "
                  "ve stoğu güncellendi.",
                  followed));
  return result;
}

// Variants are counted one by one but equal warning texts are kept once: two held variants with
// the same warning add 2 to the count and one line to the list.
void RecordImporter::add_variant(RecordImport& result, UpsertedVariant variant) {
  if (variant.currency_held) ++result.currency_held_variants;
  for (std::string& warning : variant.warnings) {
    if (std::find(result.warnings.begin(), result.warnings.end(), warning) ==
        result.warnings.end()) {
      result.warnings.push_back(std::move(warning));
    }
  }
}

}  // namespace kalvento::core::import
