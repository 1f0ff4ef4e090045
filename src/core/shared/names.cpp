#include "core/shared/names.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::shared {
namespace {

// C0 controls and DEL are single bytes; the C1 controls U+0080 to U+009F are encoded as 0xC2
// followed by 0x80 to 0x9F.
bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

std::string checked(std::string name, std::string_view label) {
  if (has_control_character(name)) {
    throw UserError(fmt::format("{} kontrol karakteri içeremez.", label));
  }
  return name;
}

}  // namespace

std::optional<std::string> trimmed_name(std::optional<std::string_view> text,
                                        std::string_view label) {
  auto trimmed = trimmed_non_empty(text);
  if (!trimmed) return std::nullopt;
  return checked(std::move(*trimmed), label);
}

std::string required_name(std::optional<std::string_view> text, std::string_view label) {
  return checked(required_trimmed(text, label), label);
}

}  // namespace kalvento::core::shared
