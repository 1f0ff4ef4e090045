#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/profile_scope.h"
#include "platform/keyring.h"

namespace kalvento::core::catalog {

struct CatalogSyncResult {
  std::int64_t marketplace_id = 0;
  std::string marketplace_name;
  std::string adapter_code;                // what the chosen adapter calls itself
  std::optional<std::int64_t> account_id;  // the account whose context was used, if any
  std::uint64_t category_count = 0;        // of the fetched payload, not of rows written
  std::uint64_t brand_count = 0;
  std::string synced_at;  // written to every cache row of the sync
};

void to_json(nlohmann::ordered_json& out, const CatalogSyncResult& result);

// Refreshes the marketplace's catalog cache from its adapter with the marketplace's newest active
// account (a marketplace without one still syncs, with an empty context): categories and brands,
// and the default attributes of every leaf category that has none. The fetch ends before one
// transaction writes everything, so readers see all of a sync or none of it. Refused in a profile
// that reads a main catalog.
CatalogSyncResult sync_marketplace_catalog(const ProfileScope& profile, platform::Keyring& keyring,
                                           std::int64_t marketplace_id);

}  // namespace kalvento::core::catalog
