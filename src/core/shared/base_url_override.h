#pragma once

#include <optional>
#include <string>

namespace kalvento::core::shared {

// The base address that the environment variable `name` puts in place of an outside service, so
// that tests can stand a fake on this machine in for it: the variable's value without trailing
// "/", or none when it is unset or empty. A value that is not an http or https address of this
// machine is refused with std::runtime_error, so that no environment can send a request, secrets
// and all, anywhere else.
std::optional<std::string> base_url_override(const char* name);

}  // namespace kalvento::core::shared
