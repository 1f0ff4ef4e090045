#include "core/shared/json_errors.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::shared {

std::string json_error_text(const std::exception& error) {
  std::string_view text = error.what();
  if (dynamic_cast<const nlohmann::json::exception*>(&error) == nullptr) return std::string(text);
  // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error while parsing
  // value - invalid literal; last read: '...'": the identifier goes, and so does everything after
  // " - " when it quotes what was read.
  if (const auto id_end = text.find("] ");
      text.starts_with("[json.exception.") && id_end != std::string_view::npos) {
    text.remove_prefix(id_end + 2);
  }
  if (const auto quoted = text.find("; last read: "); quoted != std::string_view::npos) {
    text = text.substr(0, std::min(quoted, text.find(" - ")));
  }
  return std::string(text);
}

void validate_json_string(const std::optional<std::string>& value, std::string_view label) {
  const auto text = trimmed_non_empty(value);
  if (!text) return;
  try {
    [[maybe_unused]] const nlohmann::json parsed = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& error) {
    throw UserError(fmt::format("{} gecersiz: {}", label, json_error_text(error)));
  }
}

}  // namespace kalvento::core::shared
