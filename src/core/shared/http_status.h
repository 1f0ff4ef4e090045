#pragma once

#include <string>

namespace kalvento::core::shared {

// "401 Unauthorized": the status with its standard reason phrase, or the number alone for a
// status that has none.
std::string http_status_text(long status);

}  // namespace kalvento::core::shared
