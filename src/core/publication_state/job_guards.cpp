/*
 * Two checks that stop work on a product at a marketplace by throwing a UserError and return
 * silently when it may go on. They only read the database, and they treat absent data in opposite
 * ways: no readiness record blocks, while no sync record passes.
 */
#include "core/publication_state/job_guards.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "core/database/sql_values.h"
#include "platform/user_error.h"

namespace kalvento::core::publication_state {

void ensure_product_ready(SQLite::Database& db, std::int64_t product_id,
                          std::int64_t marketplace_id) {
  // Only the newest check decides, with the higher id winning on equal times, so an older "ready"
  // cannot outweigh a later failure.
  SQLite::Statement query(db, R"sql(
SELECT status, missing_fields FROM product_marketplace_readiness
WHERE product_id = ?1 AND marketplace_id = ?2
ORDER BY checked_at DESC, id DESC
LIMIT 1)sql");
  database::bind_values(query, product_id, marketplace_id);
  if (!query.executeStep()) throw UserError("Önce ürün hazırlık kontrolü çalıştırılmalı.");
  if (query.getColumn(0).getString() == "ready") return;
  // A NULL list is shown as "[]", so the message still ends in a list.
  const std::string missing = database::optional_text(query.getColumn(1)).value_or("[]");
  throw UserError(fmt::format("Ürün gönderime hazır değil: {}", missing));
}

void ensure_product_marketplace_is_managed(SQLite::Database& db, std::int64_t product_id,
                                           std::int64_t marketplace_id) {
  const std::optional<std::int64_t> managed = database::query_int64(db, R"sql(
SELECT COALESCE(is_managed, 1) FROM product_marketplace_syncs
WHERE product_id = ?1 AND marketplace_id = ?2
LIMIT 1)sql",
                                                                    product_id, marketplace_id);
  // Only a stored 0 blocks. A NULL flag is read as 1 by the COALESCE, and a product without a row
  // gives no value at all.
  if (managed && *managed == 0) {
    throw UserError(
        "Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar yönetime "
        "alın.");
  }
}

}  // namespace kalvento::core::publication_state
