/*
 * Builds the keyring's errors with their wording, refuses items with an empty name, and checks
 * that password bytes are valid UTF-8.
 */
#include "platform/keyring.h"

#include <fmt/format.h>
#include <unicode/utf8.h>

#include <utility>

namespace kalvento::platform {

KeyringError KeyringError::no_entry() {
  // The only error here that sets the flag, so callers can tell a missing item from a failure
  // without comparing texts.
  return KeyringError("No matching entry found in secure storage", true);
}

KeyringError KeyringError::not_utf8() { return KeyringError("Data is not UTF-8 encoded"); }

KeyringError KeyringError::invalid_attribute(std::string_view attribute, std::string_view reason) {
  return KeyringError(fmt::format("Attribute {} is invalid: {}", attribute, reason));
}

KeyringError KeyringError::no_storage_access(std::string_view status) {
  return KeyringError(fmt::format("Couldn't access platform secure storage: {}", status));
}

KeyringError KeyringError::platform_failure(std::string_view status) {
  return KeyringError(fmt::format("Platform secure storage failure: {}", status));
}

KeyringItem::KeyringItem(std::string service, std::string account)
    : service_(std::move(service)), account_(std::move(account)) {
  // Tests the members, since the parameters have already been moved from.
  if (service_.empty()) throw KeyringError::invalid_attribute("service", "cannot be empty");
  if (account_.empty()) throw KeyringError::invalid_attribute("user", "cannot be empty");
}

std::string password_text(std::string bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves i past one whole character, two bytes for C3 A9, and makes c negative for an
    // ill-formed or cut-off sequence. Empty input skips the loop and is returned as it is.
    U8_NEXT(data, i, length, c);
    if (c < 0) throw KeyringError::not_utf8();
  }
  return bytes;
}

}  // namespace kalvento::platform
