#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kalvento {

// Replaces the running program with a fresh start of itself with the same arguments. In browser
// mode the port is pinned to the one in use and the session token is handed over, so the open
// page keeps working. Does not return.
[[noreturn]] void restart_process(const std::vector<std::string>& arguments,
                                  std::optional<int> bound_port,
                                  const std::string& session_token = {});

// The environment variable that carries the session token into the restarted program.
inline constexpr const char* kRestartTokenVariable = "KALVENTO_RESTART_TOKEN";

// The arguments of the restarted program; pure, for tests.
std::vector<std::string> restart_arguments(const std::vector<std::string>& arguments,
                                           std::optional<int> bound_port);

}  // namespace kalvento
