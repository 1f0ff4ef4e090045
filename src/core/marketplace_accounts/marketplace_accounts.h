#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/marketplace_accounts/marketplace_account_records.h"
#include "core/marketplaces/marketplace_records.h"
#include "core/profile_scope.h"
#include "platform/keyring.h"

namespace kalvento::core::marketplace_accounts {

// A marketplace account is the seller's connection to one marketplace: a name, credentials kept
// in the keyring (the row holds only the reference), the connector settings and an active flag.
// At most one account of a marketplace is active; callers that need one account of a marketplace
// take its newest active one.

// Every account, inactive ones included, the latest change first. The credentials of each are
// read to tell usable ones from unreadable references, then dropped.
std::vector<MarketplaceAccountDto> list_marketplace_accounts(const database::PoolHandle& db,
                                                             platform::Keyring& keyring);

// Creates or edits one account and answers the refreshed list. Without an id the marketplace's
// best account (active first, then the latest change) is edited, or a new one made. New
// credentials go to the account's keyring item, a new item for an account without one; blank
// credentials keep what is stored; blank settings clear them. Saving an account active makes the
// marketplace's other accounts inactive. The row's writes and the keyring write commit together:
// a failed keyring write leaves no row behind, a failed commit no new item.
std::vector<MarketplaceAccountDto> save_marketplace_account(
    const ProfileScope& profile, platform::Keyring& keyring,
    const SaveMarketplaceAccountRequest& request);

// One account with its marketplace, active or not; "Pazaryeri hesabı bulunamadı." when none.
MarketplaceAccountContextRow load_marketplace_account_context(const database::PoolHandle& db,
                                                              std::int64_t account_id);
// The same on a connection the caller holds, inside its transaction.
MarketplaceAccountContextRow load_marketplace_account_context(SQLite::Database& db,
                                                              std::int64_t account_id);

// The marketplace's newest active account (latest change, then highest id), or none.
std::optional<MarketplaceAccountContextRow> newest_active_account(const database::PoolHandle& db,
                                                                  std::int64_t marketplace_id);
// The same on a connection the caller holds.
std::optional<MarketplaceAccountContextRow> newest_active_account(SQLite::Database& db,
                                                                  std::int64_t marketplace_id);

// What an adapter receives for the account: its stored credentials resolved through the keyring
// (a keyring failure is the credential store's UserError).
marketplaces::MarketplaceAccountContext account_context(platform::Keyring& keyring,
                                                        const MarketplaceAccountContextRow& row);

// What an adapter receives for work on a marketplace: the account_context of its newest active
// account, or the marketplace alone (no account, credentials or settings) while it has none. The
// SQL layer's row-not-found error for an unknown marketplace.
marketplaces::MarketplaceAccountContext build_marketplace_context(SQLite::Database& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id);
marketplaces::MarketplaceAccountContext build_marketplace_context(const database::PoolHandle& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id);

// The marketplace's code; the row-not-found error for an unknown marketplace.
std::string marketplace_code_for(SQLite::Database& db, std::int64_t marketplace_id);

}  // namespace kalvento::core::marketplace_accounts
