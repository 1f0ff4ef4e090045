#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::shared {

// Why a JSON text did not read, for an error text: the fault's kind with its line and column,
// never a piece of the text itself (the JSON reader's own message quotes the last bytes it read,
// which may be a password or an API key).
std::string json_error_text(const std::exception& error);

// An absent or blank value passes; otherwise the trimmed text must be one complete JSON value of
// any kind, with nothing but white space after it. Fails with the UserError "<label> gecersiz: "
// and json_error_text's description of the fault.
void validate_json_string(const std::optional<std::string>& value, std::string_view label);

}  // namespace kalvento::core::shared
