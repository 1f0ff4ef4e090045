#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/marketplace_catalog_cache.h"
#include "core/marketplaces/marketplace_records.h"
#include "core/profile_scope.h"
#include "platform/keyring.h"

namespace kalvento::core::catalog {

// Trendyol's live catalog taken as the basis of the local dictionary: its brands into the local
// brands, its category tree into the local category tree, each refreshing the Trendyol part of
// the catalog cache on the way. Both work only against the live marketplace, with the newest
// active Trendyol account, and fetch before one transaction writes everything; both are refused
// in a profile that reads a main catalog.

struct LocalCatalogSyncResult {
  std::int64_t marketplace_id = 0;
  std::string marketplace_name;
  std::uint64_t category_count = 0;  // the category transfer's payload categories, else 0
  std::uint64_t brand_count = 0;     // the brand transfer's payload brands, else 0
  std::string synced_at;
};

void to_json(nlohmann::ordered_json& out, const LocalCatalogSyncResult& result);

// Succeeds when the settings JSON has `catalog_mode` exactly "live" and a `base_url` text that is
// not blank. "Trendyol katalog ayarları bulunamadı." for no settings or settings that are not
// JSON; the live-mode message for anything else.
void ensure_live_catalog_settings(const std::optional<std::string>& settings);

// The levels of a marketplace category path: ">>>", "»" and "/" read as ">", the text split at
// ">", each level trimmed, empty ones dropped. "Kategori yolu boş." when none is left.
std::vector<std::string> category_path_levels(std::string_view full_path);

LocalCatalogSyncResult sync_trendyol_brands_to_local(const ProfileScope& profile,
                                                     platform::Keyring& keyring);
LocalCatalogSyncResult sync_trendyol_categories_to_local(const ProfileScope& profile,
                                                         platform::Keyring& keyring);

}  // namespace kalvento::core::catalog
