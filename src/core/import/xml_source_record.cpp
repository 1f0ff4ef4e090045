/*
 * Loads the import settings of one feed source from the database by its id. It borrows a pooled
 * connection, runs a single bound query and copies the columns into a plain record that no longer
 * depends on either.
 */
#include "core/import/xml_source_record.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"

namespace kalvento::core::import {

XmlSourceRecord get_xml_source_record(const database::PoolHandle& db, std::int64_t source_id) {
  // Declared before the statement so that it is destroyed after it; the statement must not outlive
  // its connection.
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, R"sql(
SELECT id, supplier_id, source_type, source_url, file_path, product_node_path,
       missing_product_policy, missing_grace_days, missing_drop_threshold_percent,
       missing_send_stock_zero, missing_auto_passive, price_stock_update_policy
FROM xml_sources WHERE id = ?1)sql");
  query.bind(1, source_id);
  // One step is enough for a lookup by id, and the columns may be read only once it has yielded a
  // row.
  if (!query.executeStep()) database::throw_row_not_found();
  using database::integer_column;
  using database::optional_text_column;
  using database::text_column;
  XmlSourceRecord record;
  // Columns are asked for by name, so the names here and in the SELECT must change together.
  record.id = integer_column(query, "id");
  record.supplier_id = integer_column(query, "supplier_id");
  record.source_type = text_column(query, "source_type");
  // NULL is accepted for these three; source_location later refuses a source whose needed address
  // is absent.
  record.source_url = optional_text_column(query, "source_url");
  record.file_path = optional_text_column(query, "file_path");
  record.product_node_path = optional_text_column(query, "product_node_path");
  record.missing_product_policy = text_column(query, "missing_product_policy");
  record.missing_grace_days = integer_column(query, "missing_grace_days");
  record.missing_drop_threshold_percent =
      database::real_column(query, "missing_drop_threshold_percent");
  record.missing_send_stock_zero = integer_column(query, "missing_send_stock_zero");
  record.missing_auto_passive = integer_column(query, "missing_auto_passive");
  record.price_stock_update_policy = text_column(query, "price_stock_update_policy");
  return record;
}

}  // namespace kalvento::core::import
