#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// The currency a stored or read text stands for. The lira's written forms ("TL", "TRL", "YTL",
// "TRY" and "₺", in any letter case, blanks around them ignored) are the one code "TRY"; any other
// text stays as it is, for the checks that judge it to see.
std::string currency_code(std::string_view text);

// Whether two stored or read texts stand for one currency: their codes, blanks around them
// ignored, are the same.
bool same_currency(std::string_view first, std::string_view second);

}  // namespace kalvento::core::shared
