#include "core/import/record_import.h"

#include "core/import/nested_variants.h"
#include "core/import/record_normalization.h"
#include "core/shared/hashing.h"
#include "core/shared/json_text.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// The fingerprint of a record: its fields as one compact JSON object, keys sorted.
std::string data_hash(const NormalizedRecord& record) {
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

}  // namespace

PreparedRecordImport prepare_record_import(const XmlRecord& feed_record,
                                           const NormalizedRecord& normalized,
                                           std::span<const FieldMappingRecord> mappings,
                                           const std::set<std::string, std::less<>>& rejected) {
  PreparedRecordImport prepared;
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
  prepared.product = normalized;
  apply_product_identity_defaults(prepared.product, feed_record);
  prepared.variants =
      build_nested_variant_normalized_records(prepared.product, feed_record, mappings);
  if (!prepared.variants.empty()) {
    copy_option_names_to_product(prepared.product, prepared.variants.front());
  }
  prepared.rejected = has_rejected_option(prepared.product, prepared.variants, rejected);
  if (prepared.rejected) return prepared;
  for (const NormalizedRecord& variant : prepared.variants) {
    prepared.variant_rows.push_back(variant_row(variant));
    prepared.variant_hashes.push_back(data_hash(variant));
  }
  prepared.image_urls = collect_product_image_urls(prepared.product);
  return prepared;
}

RecordImporter::RecordImporter(SQLite::Database& db, const XmlSourceRecord& source,
                               const XmlCatalogMappingSet& approved)
    : source_(source), approved_(approved), links_(db), products_(db), variants_(db) {}

RecordImportOutcome RecordImporter::import_prepared_record(PreparedRecordImport& prepared,
                                                           const std::string& now) {
  if (prepared.refusal) throw UserError(*prepared.refusal);
  if (prepared.rejected) return RecordImportOutcome::Skipped;

  NormalizedRecord& record = prepared.product;
  links_.resolve_local_catalog_links(record, approved_, now);
  links_.ensure_local_options(prepared.variants, now);
  const std::string product_hash = data_hash(record);
  const UpsertedRow product =
      products_.upsert_product(source_, record, prepared.name, product_hash, now);
  products_.upsert_product_images(product.id, age_of(product), prepared.image_urls, now);

  bool created = product.created;
  if (prepared.variants.empty()) {
    const VariantRow values = variant_row(record);
    const UpsertedRow variant =
        variants_.upsert_variant(product.id, age_of(product), values, product_hash, now);
    variants_.upsert_variant_image(product.id, variant.id, age_of(variant), values.image_url, now);
    created = created || variant.created;
  } else {
    for (std::size_t i = 0; i < prepared.variants.size(); ++i) {
      const VariantRow& values = prepared.variant_rows[i];
      const UpsertedRow variant = variants_.upsert_variant(product.id, age_of(product), values,
                                                           prepared.variant_hashes[i], now);
      variants_.upsert_variant_image(product.id, variant.id, age_of(variant), values.image_url,
                                     now);
      created = created || variant.created;
    }
  }
  return created ? RecordImportOutcome::Created : RecordImportOutcome::Updated;
}

}  // namespace kalvento::core::import
