/*
 * Reads one source's approved catalog decisions and rejected option names from the database and
 * shapes them for look-up. load_approved_catalog_rows runs the query and keeps the rows in id
 * order. load_approved then folds each row's feed value into a map key, and
 * load_xml_catalog_mappings puts both kinds and the rejected names together.
 */
#include "core/import/catalog_mapping_set.h"

#include <SQLiteCpp/Statement.h>

#include "core/catalog/dictionary_text.h"
#include "core/database/sql_values.h"

namespace kalvento::core::import {
namespace {

XmlCatalogMappingMap load_approved(SQLite::Database& db, std::int64_t source_id,
                                   const char* mapping_type) {
  XmlCatalogMappingMap approved;
  for (XmlCatalogMappingRecord& record : load_approved_catalog_rows(db, source_id, mapping_type)) {
    std::string key = catalog::normalize_catalog_match_value(record.source_value);
    // The key is built in a statement of its own because the move takes source_value away with the
    // record. insert_or_assign overwrites where emplace would keep the first row, so of two rows
    // with one key the higher id stays.
    approved.insert_or_assign(std::move(key), std::move(record));
  }
  return approved;
}

}  // namespace

std::vector<XmlCatalogMappingRecord> load_approved_catalog_rows(SQLite::Database& db,
                                                                std::int64_t source_id,
                                                                const char* mapping_type) {
  // load_approved relies on this id order to let the later row win.
  SQLite::Statement query(db, R"sql(
SELECT source_value, target_id, target_label, create_new FROM xml_catalog_mappings
WHERE xml_source_id = ?1 AND mapping_type = ?2 AND is_approved = 1 ORDER BY id)sql");
  query.bind(1, source_id);
  query.bind(2, mapping_type);
  std::vector<XmlCatalogMappingRecord> rows;
  while (query.executeStep()) {
    rows.push_back({database::text_column(query, "source_value"),
                    database::optional_int64(query.getColumn("target_id")),
                    database::optional_text_column(query, "target_label"),
                    database::integer_column(query, "create_new")});
  }
  return rows;
}

XmlCatalogMappingSet load_xml_catalog_mappings(const database::PoolHandle& db,
                                               std::int64_t source_id) {
  // One pooled connection serves all three queries.
  database::PooledConnection connection = db->acquire();
  XmlCatalogMappingSet set;
  set.brands = load_approved(*connection, source_id, "brand");
  set.categories = load_approved(*connection, source_id, "category");
  SQLite::Statement rejected(
      *connection,
      "SELECT normalized_option_name FROM xml_rejected_options WHERE xml_source_id = ?1");
  rejected.bind(1, source_id);
  while (rejected.executeStep()) {
    // Names go in without folding, so a look-up must bring the normalised form itself.
    set.rejected_options.insert(database::text_column(rejected, "normalized_option_name"));
  }
  return set;
}

}  // namespace kalvento::core::import
