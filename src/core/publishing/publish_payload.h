#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kalvento::core::publishing {

// What a publish fails with when it carries no payload.
inline constexpr std::string_view kMissingPublishPayload = "Publish job payload bulunamadi.";

// The payload of a `publish_product` job: the product and the marketplace it goes to.
struct PublishProductJobPayload {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
};

std::string payload_text(const PublishProductJobPayload& payload);
PublishProductJobPayload payload_from_json(const nlohmann::json& in,
                                           const PublishProductJobPayload*);

}  // namespace kalvento::core::publishing
