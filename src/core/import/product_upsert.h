#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/import/missing_mapped_fields.h"
#include "core/import/normalized_record.h"
#include "core/import/variant_owners.h"
#include "core/import/variant_upsert.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

// What names a record's product besides its key (the group code, else the external product
// code, else the exact name).
struct ProductIdentity {
  // The variants the record writes.
  std::span<const VariantRow> variants;
  // The mapped field that gives the key and that the record lacks: the key is a stand-in.
  const MissingMappedField* missing_key = nullptr;
};

// Writes the product rows and product-level images of imported records on one connection, inside
// the caller's transaction, with its statements prepared once.
class ProductWriter {
 public:
  explicit ProductWriter(SQLite::Database& db);

  // The source's product that the record with that name would be written to, when its key names
  // that product alone: the key is the group code, else the external product code, else the
  // exact name. A key that several products share (a placeholder such as "0") names none.
  std::optional<std::int64_t> find_sole_product_id(std::int64_t source_id,
                                                   const NormalizedRecord& record,
                                                   const std::string& name);

  // The source's product that upsert_product would write the record to; none where it would
  // insert one.
  std::optional<std::int64_t> find_product_id(std::int64_t source_id,
                                              const NormalizedRecord& record,
                                              const std::string& name,
                                              const ProductIdentity& identity);

  // Overwrites the fields of the source's first product (lowest id) with the record's key (as
  // above) with the record's, clearing its missing marks (its identity, status and creation time
  // stay, but a product the missing-product policy made passive is active again: it is back in
  // the feed), or inserts it. A row that already holds every value only has its times written.
  // A key that is a stand-in, or whose text could not be decoded, finds nothing new: the record
  // goes to the product that holds one of its variants by a readable identifier (external
  // variant code, SKU, barcode) that names one product, so that a renamed or damaged group
  // element splits no product; a damaged key that finds none throws "{key} okunamadı: …".
  UpsertedRow upsert_product(const XmlSourceRecord& source, const NormalizedRecord& record,
                             const std::string& name, const std::string& data_hash,
                             const std::string& now, const ProductIdentity& identity);

  // Replaces the product's own images (never its variants') by the URLs in order, sort order
  // from 0; no URL keeps the images it has, and images that are already exactly those stay as
  // they are, as do an existing product's images when a URL's text could not be decoded.
  void upsert_product_images(std::int64_t product_id, RowAge product,
                             const std::vector<std::string>& urls, const std::string& now);

 private:
  // The lookup of the record's key stepped onto the first product's row, or null; null for a
  // key whose text could not be decoded.
  SQLite::Statement* find_product(std::int64_t source_id, const NormalizedRecord& record,
                                  const std::string& name);
  // The product the record is written to, as upsert_product finds it, stepped onto its row; null
  // when none.
  SQLite::Statement* find_for_record(std::int64_t source_id, const NormalizedRecord& record,
                                     const std::string& name, const ProductIdentity& identity);
  // The product that holds one of the variants, stepped onto its row, or null.
  SQLite::Statement* find_by_variants(std::int64_t source_id, std::span<const VariantRow> variants);

  // The product's own images against the URLs: none at all, exactly the URLs in order (remote
  // and not stored here), or others.
  enum class StoredImages { None, Same, Other };
  StoredImages stored_images(std::int64_t product_id, const std::vector<std::string>& urls);

  SQLite::Database& db_;
  SQLite::Statement by_group_code_;
  SQLite::Statement by_external_code_;
  SQLite::Statement by_name_;
  SQLite::Statement by_id_;
  VariantOwners owners_;
  SQLite::Statement update_;
  SQLite::Statement touch_;
  SQLite::Statement insert_;
  SQLite::Statement images_;
  SQLite::Statement delete_images_;
  SQLite::Statement insert_image_;
};

}  // namespace kalvento::core::import
