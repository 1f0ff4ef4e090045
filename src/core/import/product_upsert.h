#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/import/normalized_record.h"
#include "core/import/variant_upsert.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

// Writes the product rows and product-level images of imported records on one connection, inside
// the caller's transaction, with its statements prepared once.
class ProductWriter {
 public:
  explicit ProductWriter(SQLite::Database& db);

  // The source's product that the record with that name is written to, if there is one: found by
  // exactly one key, the group code, else the external product code, else the exact name; lowest
  // id first.
  std::optional<std::int64_t> find_product_id(std::int64_t source_id,
                                              const NormalizedRecord& record,
                                              const std::string& name);

  // Overwrites the fields of the product `find_product_id` finds with the record's, clearing its
  // missing marks (its identity, status and creation time stay), or inserts it. A row that
  // already holds every value only has its times written.
  UpsertedRow upsert_product(const XmlSourceRecord& source, const NormalizedRecord& record,
                             const std::string& name, const std::string& data_hash,
                             const std::string& now);

  // Replaces the product's own images (never its variants') by the URLs in order, sort order
  // from 0; no URL keeps the images it has, and images that are already exactly those stay as
  // they are.
  void upsert_product_images(std::int64_t product_id, RowAge product,
                             const std::vector<std::string>& urls, const std::string& now);

 private:
  // The lookup of `find_product_id` stepped onto the product's row, or null.
  SQLite::Statement* find_product(std::int64_t source_id, const NormalizedRecord& record,
                                  const std::string& name);

  // The product's own images against the URLs: none at all, exactly the URLs in order (remote
  // and not stored here), or others.
  enum class StoredImages { None, Same, Other };
  StoredImages stored_images(std::int64_t product_id, const std::vector<std::string>& urls);

  SQLite::Database& db_;
  SQLite::Statement by_group_code_;
  SQLite::Statement by_external_code_;
  SQLite::Statement by_name_;
  SQLite::Statement update_;
  SQLite::Statement touch_;
  SQLite::Statement insert_;
  SQLite::Statement images_;
  SQLite::Statement delete_images_;
  SQLite::Statement insert_image_;
};

}  // namespace kalvento::core::import
