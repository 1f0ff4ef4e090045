#pragma once

#include <string_view>
#include <vector>

#include "commands/arguments.h"
#include "commands/command_context.h"

namespace kalvento {

// One row of the command table: the name the front-end calls, the module it belongs to, the
// argument keys in the order the body reads them, and the body (null for `restart_app` alone,
// which the dispatcher hands to the running face).
struct CommandSpec {
  std::string_view name;
  std::string_view module;
  std::vector<ArgSpec> args;
  CommandBody body;
};

}  // namespace kalvento
