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

// The URL of a variant's own image: its variant image, else its (first) image.
std::optional<std::string> variant_image_url(const NormalizedRecord& record) {
  if (auto url = stored_value(record, "variant_image_url")) return url;
  return stored_value(record, "image_url");
}

}  // namespace

RecordImporter::RecordImporter(SQLite::Database& db, const XmlSourceRecord& source,
                               std::span<const FieldMappingRecord> mappings,
                               const XmlCatalogMappingSet& approved)
    : source_(source),
      mappings_(mappings),
      approved_(approved),
      links_(db),
      products_(db),
      variants_(db) {}

RecordImportOutcome RecordImporter::import_normalized_record(const XmlRecord& feed_record,
                                                             const NormalizedRecord& normalized,
                                                             const std::string& now) {
  if (!normalized_value(normalized, "name")) throw UserError("Urun adi eslestirmesi bos geldi.");
  const std::string name = normalized.at("name");

  NormalizedRecord record = normalized;
  apply_product_identity_defaults(record, feed_record);
  const std::vector<NormalizedRecord> variants =
      build_nested_variant_normalized_records(record, feed_record, mappings_);
  if (!variants.empty()) copy_option_names_to_product(record, variants.front());
  if (has_rejected_option(record, variants, approved_.rejected_options)) {
    return RecordImportOutcome::Skipped;
  }

  links_.resolve_local_catalog_links(record, approved_, now);
  links_.ensure_local_options(variants, now);
  const std::string product_hash = data_hash(record);
  const UpsertedRow product = products_.upsert_product(source_, record, name, product_hash, now);
  products_.upsert_product_images(product.id, collect_product_image_urls(record), now);

  bool created = product.created;
  if (variants.empty()) {
    const UpsertedRow variant = variants_.upsert_variant(product.id, record, product_hash, now);
    variants_.upsert_variant_image(product.id, variant.id, variant_image_url(record), now);
    created = created || variant.created;
  } else {
    for (const NormalizedRecord& variant_record : variants) {
      const UpsertedRow variant =
          variants_.upsert_variant(product.id, variant_record, data_hash(variant_record), now);
      variants_.upsert_variant_image(product.id, variant.id, variant_image_url(variant_record),
                                     now);
      created = created || variant.created;
    }
  }
  return created ? RecordImportOutcome::Created : RecordImportOutcome::Updated;
}

}  // namespace kalvento::core::import
