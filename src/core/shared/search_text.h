#pragma once

#include <cstddef>
#include <string_view>

namespace kalvento::core::shared {

// The longest search text accepted, in characters. A search becomes a LIKE pattern, which SQLite
// refuses past a length of its own with a text of its own; no real search comes near this.
inline constexpr std::size_t kMaxSearchLength = 200;

// Refuses a search text longer than kMaxSearchLength characters with the UserError "Arama metni
// en fazla 200 karakter olabilir.".
void ensure_search_length(std::string_view text);

}  // namespace kalvento::core::shared
