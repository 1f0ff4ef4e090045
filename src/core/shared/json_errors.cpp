#include "core/shared/json_errors.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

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

}  // namespace kalvento::core::shared
