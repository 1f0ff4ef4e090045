#include "core/shared/search_text.h"

#include <fmt/format.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "platform/user_error.h"

namespace kalvento::core::shared {

void ensure_search_length(std::string_view text) {
  std::size_t characters = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length; ++characters) U8_FWD_1(bytes, i, length);
  if (characters > kMaxSearchLength) {
    throw UserError(fmt::format("Arama metni en fazla {} karakter olabilir.", kMaxSearchLength));
  }
}

}  // namespace kalvento::core::shared
