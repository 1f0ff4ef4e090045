#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::catalog {

// The writers of the marketplace catalog cache. Each runs on a connection inside the caller's
// open transaction, so that a sync becomes visible whole or not at all. The cache tables have no
// unique key besides the id: a row is found by lookup, updated when found, else inserted; a
// marketplace id that occurs twice in one payload therefore ends as one row, written by its last
// occurrence. Texts are stored as the marketplace gives them.

// Finds each category by its marketplace id and rewrites parent, name, path and leaf flag.
void upsert_marketplace_categories(
    SQLite::Database& db, std::int64_t marketplace_id,
    const std::vector<marketplaces::MarketplaceCatalogCategory>& categories,
    const std::string& synced_at);

// Finds each brand by its marketplace id and rewrites its name and key; every written brand is
// listed (`is_active` 1).
void upsert_marketplace_brands(SQLite::Database& db, std::int64_t marketplace_id,
                               const std::vector<marketplaces::MarketplaceCatalogBrand>& brands,
                               const std::string& synced_at);

// Gives each of the categories that has no attribute yet the three default attributes (colour,
// size, material), and the marketplace the eleven default values of those attributes when it
// lacks them. A category that has attributes keeps them as they are.
void seed_default_category_attributes(SQLite::Database& db, std::int64_t marketplace_id,
                                      const std::vector<std::string>& marketplace_category_ids,
                                      const std::string& synced_at);

}  // namespace kalvento::core::catalog
