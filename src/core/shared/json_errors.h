#pragma once

#include <exception>
#include <string>

namespace kalvento::core::shared {

// Why a JSON text did not read, for an error text: the fault's kind with its line and column,
// never a piece of the text itself (the JSON reader's own message quotes the last bytes it read,
// which may be a password or an API key).
std::string json_error_text(const std::exception& error);

}  // namespace kalvento::core::shared
