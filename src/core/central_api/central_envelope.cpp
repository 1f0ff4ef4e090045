#include "core/central_api/central_envelope.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "core/shared/json_duplicate_keys.h"
#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::central_api {

ApiEnvelope parse_envelope(const std::string& body, std::span<const std::string_view> known_keys) {
  std::vector<std::string_view> keys(known_keys.begin(), known_keys.end());
  keys.insert(keys.end(), {"ok", "error"});
  shared::DuplicateKeyCheck check(keys);
  nlohmann::json parsed = nlohmann::json::parse(body, std::ref(check));
  if (!parsed.is_object()) {
    throw std::invalid_argument(
        fmt::format("invalid type: {}, expected an object", parsed.type_name()));
  }
  ApiEnvelope envelope;
  envelope.ok = shared::required_field<bool>(parsed, "ok");
  envelope.error = shared::optional_field<std::string>(parsed, "error");
  envelope.record = std::move(parsed);
  return envelope;
}

void ensure_ok(const ApiEnvelope& envelope) {
  if (envelope.ok) return;
  throw UserError(envelope.error.value_or("Merkez API işlemi başarısız."));
}

}  // namespace kalvento::core::central_api
