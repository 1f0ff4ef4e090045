/*
 * A marketplace id is turned into what an adapter needs to work for that marketplace. One query
 * picks the marketplace with at most one active account, then the stored credentials are resolved
 * through the keyring and the parts are assembled into the account context. A marketplace without
 * an active account still yields a context, with the account fields empty, whereas an unknown
 * marketplace is an error.
 */
#include "core/jobs/marketplace_context.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/security/credential_store.h"

namespace kalvento::core::jobs {

using database::optional_int64;
using database::optional_text;

JobMarketplaceContextRow load_job_marketplace_context(SQLite::Database& db,
                                                      std::int64_t marketplace_id) {
  // `is_active` is tested in the join, not in the WHERE, so a marketplace without an active
  // account keeps its row with NULL account columns. Of two active accounts, 4 and 7, changed at
  // the same time, 7 is taken.
  SQLite::Statement query(db, R"sql(
SELECT m.id AS marketplace_id, m.code, ma.id AS account_id, ma.credentials_encrypted, ma.settings
FROM marketplaces m
LEFT JOIN marketplace_accounts ma ON ma.marketplace_id = m.id AND ma.is_active = 1
WHERE m.id = ?1
ORDER BY ma.updated_at DESC, ma.id DESC
LIMIT 1)sql");
  query.bind(1, marketplace_id);
  if (!query.executeStep()) database::throw_row_not_found();
  // Values are matched to the struct by position, so the SELECT list, these columns and the field
  // order have to change together.
  return {query.getColumn(0).getInt64(), query.getColumn(1).getString(),
          optional_int64(query.getColumn(2)), optional_text(query.getColumn(3)),
          optional_text(query.getColumn(4))};
}

marketplaces::MarketplaceAccountContext build_marketplace_context(SQLite::Database& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id) {
  JobMarketplaceContextRow row = load_job_marketplace_context(db, marketplace_id);
  // The context takes the account id first and the marketplace id second, the reverse of the row.
  // Code and settings can be moved out because the row is local.
  return {row.account_id, row.marketplace_id, std::move(row.code),
          security::resolve_credentials(keyring, row.credentials_encrypted),
          std::move(row.settings)};
}

marketplaces::MarketplaceAccountContext build_marketplace_context(const database::PoolHandle& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id) {
  // The connection stays acquired until the credentials have been resolved too, as the whole build
  // runs inside the call below.
  database::PooledConnection connection = db->acquire();
  return build_marketplace_context(*connection, keyring, marketplace_id);
}

// Reads the marketplace alone, so neither an account nor the keyring is needed.
std::string marketplace_code_for(SQLite::Database& db, std::int64_t marketplace_id) {
  SQLite::Statement query(db, "SELECT code FROM marketplaces WHERE id = ?1");
  query.bind(1, marketplace_id);
  if (!query.executeStep()) database::throw_row_not_found();
  return query.getColumn(0).getString();
}

}  // namespace kalvento::core::jobs
