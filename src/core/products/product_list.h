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

// Where the list looks for the page of a search or of a filter that looks at other tables: among
// the newest products, each tested on its own, or over the whole catalog at once.
enum class PageSearch { NewestProducts, WholeCatalog };

// How many of the newest products list_products first looks among.
inline constexpr int kNewestProducts = 10'000;

// The page as one way of looking finds it, the newest `newest_products` bounding the first. The
// newest products yield the catalog's page when they hold 200 that pass; list_products looks over
// the whole catalog when they do not.
std::vector<ProductListItemDto> list_products_page(const ProfileScope& profile,
                                                   const ProductListRequest& request,
                                                   PageSearch search, int newest_products);

// At most 500 variants of one product of that catalog, lowest id first; an id of no product
// gives none.
std::vector<ProductVariantDto> list_product_variants(const ProfileScope& profile,
                                                     std::int64_t product_id);

}  // namespace kalvento::core::products
