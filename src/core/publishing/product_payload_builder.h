#pragma once

#include <cstdint>

#include "core/marketplaces/marketplace_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::publishing {

// The record a marketplace adapter receives when one local product is published to one
// marketplace: the product's texts, the marketplace category and brand its mappings give, the
// product defaults of the marketplace's newest active account, up to 8 image URLs, the mapped
// attributes of the product and of each active variant, and the active variants in id order.
//
// The catalog (product, variants, images, mappings, cached marketplace attributes) is read from
// the database of the catalog the profile reads, the account settings from the profile's own
// database: a profile on a main catalog publishes the main catalog's products with its own
// accounts. Reads only. The first failure ends the build with its text (a UserError, or the SQL
// layer's exception, among them the not-found text when the product, its active category mapping
// or its approved brand mapping is missing); there is never a partial payload.
marketplaces::MarketplaceProductPayload build_marketplace_product_payload(
    const ProfileScope& profile, std::int64_t product_id, std::int64_t marketplace_id);

}  // namespace kalvento::core::publishing
