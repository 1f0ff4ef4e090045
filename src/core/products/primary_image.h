#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/profile_scope.h"

namespace kalvento::core::products {

// The primary image of a product is its first product-level image row (no variant) by sort order,
// then id. It is the one image a user edits by hand.
struct ProductImageRequest {
  std::int64_t product_id = 0;
  std::optional<std::string> image_url;
};

void from_json(const nlohmann::json& in, ProductImageRequest& request);

// The primary image's URL, or absent; any id, even one of no product, is answered.
std::optional<std::string> get_primary_product_image(const database::PoolHandle& db,
                                                     std::int64_t product_id);

// Sets, replaces (URL and status only) or removes the primary image; no other image row changes.
void save_primary_product_image(const ProfileScope& profile, const ProductImageRequest& request);

}  // namespace kalvento::core::products
