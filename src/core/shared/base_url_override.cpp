/*
 * Reads an environment variable and lets its value through only if it passes the loopback check.
 */
#include "core/shared/base_url_override.h"

#include <fmt/format.h>

#include <cstdlib>
#include <stdexcept>

#include "core/shared/http_client.h"

namespace kalvento::core::shared {

std::optional<std::string> base_url_override(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  if (!is_loopback_url(value)) {
    // The message names the variable but leaves its value out.
    throw std::runtime_error(fmt::format("{} must name an address of this machine", name));
  }
  std::string base(value);
  while (base.ends_with('/')) base.pop_back();
  return base;
}

}  // namespace kalvento::core::shared
