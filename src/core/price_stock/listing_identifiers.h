#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <vector>

#include "core/price_stock/marketplace_payload.h"

namespace kalvento::core::price_stock {

// A variant linked by hand to a listing already live on the marketplace
// (`marketplace_variant_links` of the profile's own database) is that listing there: its price and
// stock go under the listing's barcode and stock code, never the local ones, which the marketplace
// knows as another product or not at all. The listing's stock code replaces the local one when the
// link holds one; a link without the listing's barcode cannot reach it, and the send is refused
// with a text that says so.
void use_listing_identifiers(SQLite::Database& db, std::int64_t marketplace_id,
                             std::vector<SyncPriceStockVariantRow>& variants);

}  // namespace kalvento::core::price_stock
