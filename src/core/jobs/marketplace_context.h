#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "core/marketplaces/marketplace_records.h"
#include "platform/keyring.h"

namespace kalvento::core::jobs {

// A marketplace with the account its jobs work for: its newest active account (latest change,
// then highest id), or no account at all.
struct JobMarketplaceContextRow {
  std::int64_t marketplace_id = 0;
  std::string code;
  std::optional<std::int64_t> account_id;
  std::optional<std::string> credentials_encrypted;
  std::optional<std::string> settings;
};

// The marketplace's row with its account; the SQL layer's row-not-found error for an unknown
// marketplace.
JobMarketplaceContextRow load_job_marketplace_context(SQLite::Database& db,
                                                      std::int64_t marketplace_id);

// What the adapter receives: the row with its credentials read through the credential store
// (an unreadable keyring reference fails with the store's text).
marketplaces::MarketplaceAccountContext build_marketplace_context(SQLite::Database& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id);
marketplaces::MarketplaceAccountContext build_marketplace_context(const database::PoolHandle& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id);

// The marketplace's code; the row-not-found error for an unknown marketplace.
std::string marketplace_code_for(SQLite::Database& db, std::int64_t marketplace_id);

}  // namespace kalvento::core::jobs
