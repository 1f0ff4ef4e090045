#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/profile_scope.h"
#include "core/publishing/readiness_records.h"

namespace kalvento::core::publishing {

// Runs the readiness rules over the most recently updated products of the catalog the profile
// reads (at most `limit`, of one feed source when asked, never those imported from a
// marketplace's listings) and answers the counters over all of them with one page of those that
// match the filter. Stores nothing: the stored readiness the producers require does not change.
// Any evaluation's failure fails the whole list.
ProductReadinessListResult list_product_readiness(const ProfileScope& profile,
                                                  const ListProductReadinessRequest& request);

// Whether a product's outcome matches the list's filter: "ready", "blocked", or a kind of gap
// ("category", "brand", "attribute", "image", "variant") found in its lower-cased messages; any
// other text, "all" included, matches every product.
bool product_readiness_matches_filter(std::string_view filter, std::string_view readiness_status,
                                      const std::vector<std::string>& messages);

}  // namespace kalvento::core::publishing
