#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kalvento::core::central_api {

// The service's answer: its verdict and error text beside the operation's own keys at the top
// level of one JSON object.
struct ApiEnvelope {
  bool ok = false;
  std::optional<std::string> error;
  nlohmann::json record;
};

// Parses `body`; a known key given twice in one object is refused rather than letting the last
// one win. `known_keys` are paths below the top level such as "token" or "user/id". Throws the
// JSON reader's exceptions.
ApiEnvelope parse_envelope(const std::string& body, std::span<const std::string_view> known_keys);

// Throws UserError with the service's error text (exactly as sent, also when empty), or
// "Merkez API işlemi başarısız." when there is none, unless `ok` is true.
void ensure_ok(const ApiEnvelope& envelope);

}  // namespace kalvento::core::central_api
