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

// The token handed over by the run before this one, if any. The variable is gone afterwards, its
// value wiped from the environment the program started with as well, where the system would
// otherwise keep showing it (/proc/<pid>/environ) for as long as the program runs.
std::optional<std::string> take_handed_over_token();

// The arguments of the restarted program; pure, for tests.
std::vector<std::string> restart_arguments(const std::vector<std::string>& arguments,
                                           std::optional<int> bound_port);

}  // namespace kalvento
