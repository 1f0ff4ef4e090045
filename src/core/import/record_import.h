#pragma once

#include <SQLiteCpp/Database.h>

#include <span>
#include <string>

#include "core/import/catalog_mapping_set.h"
#include "core/import/field_mappings.h"
#include "core/import/local_catalog_links.h"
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
  Skipped,  // it uses an option the user rejected for the source: nothing was written
};

// Imports the product records of one source into the catalog on one connection, inside the
// caller's transaction; its statements are prepared once for the run.
class RecordImporter {
 public:
  RecordImporter(SQLite::Database& db, const XmlSourceRecord& source,
                 std::span<const FieldMappingRecord> mappings,
                 const XmlCatalogMappingSet& approved);

  // Forgets what it remembers of the dictionary: at the start of every transaction, and after a
  // record's writes were rolled back.
  void forget() { links_.forget(); }

  // In order: the name check ("Urun adi eslestirmesi bos geldi."), the identity defaults, the
  // nested variants, the rejected options, the catalog links and options, the product with its
  // images, and each variant with its image; every time column written gets `now`. A failure
  // throws with its text, leaving what it wrote in the transaction.
  RecordImportOutcome import_normalized_record(const XmlRecord& feed_record,
                                               const NormalizedRecord& normalized,
                                               const std::string& now);

 private:
  const XmlSourceRecord& source_;
  std::span<const FieldMappingRecord> mappings_;
  const XmlCatalogMappingSet& approved_;
  LocalCatalogLinker links_;
  ProductWriter products_;
  VariantWriter variants_;
};

}  // namespace kalvento::core::import
