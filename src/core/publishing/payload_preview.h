#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/profile_scope.h"
#include "platform/keyring.h"

namespace kalvento::core::publishing {

// The request body that publishing the product would send, for the user to inspect.
struct ProductPayloadPreview {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  nlohmann::json request_body;  // an object, not a text
};

// Builds the product's payload as a publish job does and turns it into Trendyol's product
// request body without any network access; sends and writes nothing. The account is read as the
// jobs read it, so credentials that cannot be read fail here as they would there. Any other
// marketplace answers "Önizleme şu an yalnızca Trendyol için destekleniyor." without reading the
// product; a product the builder cannot build answers the builder's text.
ProductPayloadPreview preview_product_marketplace_payload(const ProfileScope& profile,
                                                          platform::Keyring& keyring,
                                                          std::int64_t product_id,
                                                          std::int64_t marketplace_id);

void to_json(nlohmann::ordered_json& out, const ProductPayloadPreview& preview);

}  // namespace kalvento::core::publishing
