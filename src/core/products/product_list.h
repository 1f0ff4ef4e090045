#pragma once

#include <cstdint>
#include <vector>

#include "core/products/product_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::products {

// At most 200 products of the catalog the running profile reads, latest change first, each with
// its variant and publication summaries, narrowed by the request's filters. An `issue_filter` or
// `marketplace_status` that names no known check lists nothing.
std::vector<ProductListItemDto> list_products(const ProfileScope& profile,
                                              const ProductListRequest& request);

// At most 500 variants of one product of that catalog, lowest id first; an id of no product
// gives none.
std::vector<ProductVariantDto> list_product_variants(const ProfileScope& profile,
                                                     std::int64_t product_id);

}  // namespace kalvento::core::products
