#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::shared {

// "Unauthorized" for 401: the standard reason phrase of the IANA registry, none for a status that
// has none.
std::optional<std::string_view> http_reason_phrase(long status);

// "401 Unauthorized": the status with its standard reason phrase, or the number alone for a
// status that has none.
std::string http_status_text(long status);

}  // namespace kalvento::core::shared
