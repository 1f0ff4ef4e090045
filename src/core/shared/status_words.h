#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// The Turkish word, in lower case, of a status the program stores ("success", "failed",
// "submitted") or a marketplace reports for a batch ("COMPLETED", "IN_PROGRESS"), matched without
// regard to ASCII case; a status of no known word is given back as it came.
std::string status_word(std::string_view status);

// A SQL expression giving `status_word` of the text column `column` (NULL stays NULL), for
// summaries that are built inside a query.
std::string status_word_sql(std::string_view column);

}  // namespace kalvento::core::shared
