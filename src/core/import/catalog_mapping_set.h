#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::import {

// One approved catalog decision of a feed source: link a feed value to a local entry, or create
// a new local entry from it.
struct XmlCatalogMappingRecord {
  std::string source_value;
  std::optional<std::int64_t> target_id;
  std::optional<std::string> target_label;
  std::int64_t create_new = 0;  // 1: create a local entry from the feed's text
};

using XmlCatalogMappingMap = std::map<std::string, XmlCatalogMappingRecord, std::less<>>;

// The approved decisions of one source: brands and categories keyed by the matching form of their
// feed value, and the matching forms of the option names the user rejected.
struct XmlCatalogMappingSet {
  XmlCatalogMappingMap brands;
  XmlCatalogMappingMap categories;
  std::set<std::string, std::less<>> rejected_options;
};

// The source's approved rows of one kind ("brand" or "category"), in the order they were written,
// on the caller's connection (inside its transaction, when it holds one).
std::vector<XmlCatalogMappingRecord> load_approved_catalog_rows(SQLite::Database& db,
                                                                std::int64_t source_id,
                                                                const char* mapping_type);

// Reads the source's approved brand rows, then its category rows (a later row whose value folds
// to the same key replaces an earlier one), then its rejected option names as stored.
XmlCatalogMappingSet load_xml_catalog_mappings(const database::PoolHandle& db,
                                               std::int64_t source_id);

}  // namespace kalvento::core::import
