/*
 * Lists, reads and creates the suppliers that feed sources refer to, and converts them to and from
 * JSON. Both reads share one SELECT text and one row mapper, so a new column has to be added to
 * both of these and to the JSON writer. Creating a supplier ends in get_supplier, so the caller
 * gets the stored row, including values the INSERT leaves to the table.
 */
#include "core/feeds/suppliers.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::feeds {
namespace {

// Has no WHERE or ORDER BY; callers append their own, starting with a space so that it doesn't run
// into the table name.
constexpr const char* kSelectSuppliers = R"sql(
SELECT id, name, code, website, is_active, created_at, updated_at FROM suppliers)sql";

SupplierDto supplier_from_row(const SQLite::Statement& row) {
  using database::integer_column;
  using database::optional_text_column;
  using database::text_column;
  return {.id = integer_column(row, "id"),
          .name = text_column(row, "name"),
          .code = optional_text_column(row, "code"),
          .website = optional_text_column(row, "website"),
          .is_active = integer_column(row, "is_active"),
          .created_at = text_column(row, "created_at"),
          .updated_at = text_column(row, "updated_at")};
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const SupplierDto& supplier) {
  using shared::optional_json;
  // The flag is_active goes out as the stored integer, not as a JSON boolean.
  out = {{"id", supplier.id},
         {"name", supplier.name},
         {"code", optional_json(supplier.code)},
         {"website", optional_json(supplier.website)},
         {"is_active", supplier.is_active},
         {"created_at", supplier.created_at},
         {"updated_at", supplier.updated_at}};
}

void from_json(const nlohmann::json& in, CreateSupplierRequest& request) {
  request.name = shared::required_field<std::string>(in, "name");
  request.code = shared::optional_field<std::string>(in, "code");
  request.website = shared::optional_field<std::string>(in, "website");
}

std::vector<SupplierDto> list_suppliers(const database::PoolHandle& db) {
  // Declared before the statement, so that on return the statement is destroyed first, while its
  // connection is still held.
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection,
                          std::string(kSelectSuppliers) + " ORDER BY created_at DESC, id DESC");
  std::vector<SupplierDto> suppliers;
  while (query.executeStep()) suppliers.push_back(supplier_from_row(query));
  return suppliers;
}

SupplierDto get_supplier(const database::PoolHandle& db, std::int64_t id) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, std::string(kSelectSuppliers) + " WHERE id = ?1");
  query.bind(1, id);
  if (!query.executeStep()) database::throw_row_not_found();
  return supplier_from_row(query);
}

SupplierDto create_supplier(const ProfileScope& profile, const CreateSupplierRequest& request) {
  profile.ensure_catalog_owner();
  const auto name = shared::trimmed_non_empty(request.name);
  if (!name) throw UserError("Tedarikci adi bos olamaz.");
  // One timestamp, bound once as ?4 and used twice, so created_at and updated_at are equal on a
  // new row.
  const std::string now = shared::now_rfc3339();
  std::int64_t id = 0;
  {
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Statement insert(*connection, R"sql(
INSERT INTO suppliers (name, code, website, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?4))sql");
    insert.bind(1, *name);
    database::bind_optional(insert, 2, shared::trimmed_non_empty(request.code));
    database::bind_optional(insert, 3, shared::trimmed_non_empty(request.website));
    insert.bind(4, now);
    insert.exec();
    // SQLite keeps the last rowid per connection, so it must be read before this connection leaves
    // the block.
    id = connection->getLastInsertRowid();
  }
  return get_supplier(profile.db, id);
}

}  // namespace kalvento::core::feeds
