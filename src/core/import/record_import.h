#pragma once

#include <SQLiteCpp/Database.h>

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/import/catalog_mapping_set.h"
#include "core/import/field_mappings.h"
#include "core/import/local_catalog_links.h"
#include "core/import/missing_mapped_fields.h"
#include "core/import/normalized_record.h"
#include "core/import/product_upsert.h"
#include "core/import/variant_upsert.h"
#include "core/import/xml_record.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

// What importing one product record did.
enum class RecordImportOutcome {
  Created,  // the product, or at least one of its variants, is new
  Updated,  // the product and all its variants existed and were overwritten
  // It uses an option the user rejected for the source: nothing was written but the price and
  // stock of the variants it identifies in a product the catalog holds.
  Skipped,
};

// What importing one product record did, with what it could not read but worked around.
struct RecordImport {
  RecordImportOutcome outcome = RecordImportOutcome::Created;
  std::vector<std::string> warnings;
  std::optional<std::int64_t> product_id;  // the product written; none when skipped
  bool product_created = false;            // the product row is new
  // Skipped, the product the catalog holds for it, whose identified variants followed the feed's
  // price and stock.
  std::optional<std::int64_t> held_product_id;
  std::uint64_t currency_held_variants = 0;  // variants whose price came in another currency
};

// The steps of a record's import that need no database, done ahead of the writing: the identity
// defaults, the nested variants with their values and fingerprints (built also for a record that
// is refused), the checks of its fields and name, and the rejected options. Pure, so that it may
// run on another thread than the writer.
struct PreparedRecordImport {
  std::optional<std::string> refusal;  // the record cannot be imported, with why
  bool rejected = false;               // it uses a rejected option
  std::string name;
  NormalizedRecord product;
  std::vector<NormalizedRecord> variants;
  // One per variant, the product's own without variants, with the mapped fields each lacks.
  std::vector<VariantRow> variant_rows;
  // The mapped field giving the product's key that the record lacks (a group code or product
  // code): its key is a stand-in.
  std::optional<MissingMappedField> missing_key;
  std::vector<std::string> variant_hashes;  // one per nested variant
  std::vector<std::string> image_urls;      // the product's own images
};

PreparedRecordImport prepare_record_import(const XmlRecord& feed_record,
                                           const NormalizedRecord& normalized,
                                           std::span<const FieldMappingRecord> mappings,
                                           const std::set<std::string, std::less<>>& rejected,
                                           const MappedFieldCheck& mapped_fields);

// Imports the prepared product records of one source into the catalog on one connection, inside
// the caller's transaction; its statements are prepared once for the run.
class RecordImporter {
 public:
  RecordImporter(SQLite::Database& db, const XmlSourceRecord& source,
                 const XmlCatalogMappingSet& approved);

  // Forgets what it remembers of the dictionary: when another connection may have changed it,
  // and after a record's writes were rolled back.
  void forget() { links_.forget(); }

  // The record's writes stand (committed with its block) or were rolled back: what it wrote
  // counts as the run's, or not.
  void keep_record() { variants_.keep_record_variants(); }
  void drop_record() { variants_.drop_record_variants(); }

  // The product writer, whose lookup also tells which product a record that failed names.
  ProductWriter& products() { return products_; }

  // The products with a price or stock change since the last call.
  std::set<std::int64_t> take_changed_products() { return variants_.take_changed_products(); }

  // The record's refusal (an oversized field, "Urun adi eslestirmesi bos geldi.") first, then
  // its numbers against the bounds of manual entry, the catalog links and options, the product
  // with its images, and each variant with its image; every time column written gets `now`. A
  // record with a rejected option is skipped, but when the catalog holds its product, the
  // variants it identifies take its price and stock: what is on sale does not sell on at old
  // values. A failure throws with its text, leaving what it wrote in the transaction. The catalog
  // links are written into the prepared product.
  RecordImport import_prepared_record(PreparedRecordImport& prepared, const std::string& now);

 private:
  // A skipped record's product, when the catalog holds it, with the price and stock of the
  // variants the record identifies.
  RecordImport follow_held_product(const PreparedRecordImport& prepared,
                                   const ProductIdentity& identity, const std::string& now);
  // Counts the variant's held currency and adds its warnings, each once.
  static void add_variant(RecordImport& result, UpsertedVariant variant);

  const XmlSourceRecord& source_;
  const XmlCatalogMappingSet& approved_;
  LocalCatalogLinker links_;
  ProductWriter products_;
  VariantWriter variants_;
};

}  // namespace kalvento::core::import
