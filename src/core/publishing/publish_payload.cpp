/*
 * Converts a publish job's payload to JSON text and back; both directions share two key names, so
 * a key must change in both.
 */
#include "core/publishing/publish_payload.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::publishing {

std::string payload_text(const PublishProductJobPayload& payload) {
  return nlohmann::ordered_json{{"product_id", payload.product_id},
                                {"marketplace_id", payload.marketplace_id}}
      .dump();
}

// The unnamed pointer's value is not read; both fields are required.
PublishProductJobPayload payload_from_json(const nlohmann::json& in,
                                           const PublishProductJobPayload*) {
  return {shared::required_field<std::int64_t>(in, "product_id"),
          shared::required_field<std::int64_t>(in, "marketplace_id")};
}

}  // namespace kalvento::core::publishing
