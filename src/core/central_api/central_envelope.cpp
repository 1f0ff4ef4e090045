/*
 * Splits an answer into verdict, error text and record: parse_envelope checks and reads the JSON,
 * and ensure_ok later turns a false verdict into a UserError.
 */
#include "core/central_api/central_envelope.h"

#include <vector>

#include "core/shared/json_fields.h"
#include "platform/json_reading.h"
#include "platform/user_error.h"

namespace kalvento::core::central_api {

ApiEnvelope parse_envelope(const std::string& body, std::span<const std::string_view> known_keys) {
  std::vector<platform::JsonKeyRule> rules = {{"ok"}, {"error", platform::JsonKind::Text}};
  for (const std::string_view key : known_keys) rules.push_back({key});
  nlohmann::json parsed = platform::read_json(body, platform::JsonKeyCheck::record(rules));
  ApiEnvelope envelope;
  envelope.ok = shared::required_field<bool>(parsed, "ok");
  envelope.error = shared::optional_field<std::string>(parsed, "error");
  // Moved last, because ok and error are read from the same object; the record still contains both
  // keys.
  envelope.record = std::move(parsed);
  return envelope;
}

void ensure_ok(const ApiEnvelope& envelope) {
  if (envelope.ok) return;
  throw UserError(envelope.error.value_or("Merkez API işlemi başarısız."));
}

}  // namespace kalvento::core::central_api
