#pragma once

#include "core/profile_scope.h"
#include "core/publishing/readiness_records.h"

namespace kalvento::core::publishing {

// Evaluates one product of the catalog the profile reads for one marketplace and appends the
// outcome to the profile's `product_marketplace_readiness`, whose newest row per product and
// marketplace is what the publish and price-and-stock producers require to be "ready". A product
// imported from a marketplace's listings gets its blocked result without a row. A "blocked"
// outcome is an answer, not an error; the not-found text answers an unknown product or
// marketplace, and no failure stores a row.
ProductReadinessResult check_product_readiness(const ProfileScope& profile,
                                               const CheckProductReadinessRequest& request);

}  // namespace kalvento::core::publishing
