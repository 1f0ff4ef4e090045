#pragma once

#include <SQLiteCpp/Statement.h>

#include <string>
#include <vector>

#include "core/products/product_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::products {

// The grouped columns of a product's publication summary over `product_marketplace_syncs pms`
// left-joined to `marketplaces m`, in ProductMarketplaceSummary's order. The product list and the
// overlay both select them, so a summary means the same from either database.
const std::string& marketplace_summary_columns();

// Reads the summary columns starting at `first_column`.
ProductMarketplaceSummary read_marketplace_summary(const SQLite::Statement& row, int first_column);

// In a profile that reads a main catalog, replaces every item's publication summary with the one
// its own database holds: publications belong to the profile, not to the catalog.
void apply_profile_marketplace_overlay(const ProfileScope& profile,
                                       std::vector<ProductListItemDto>& items);

}  // namespace kalvento::core::products
