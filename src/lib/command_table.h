#pragma once

#include <string_view>
#include <vector>

#include "lib/arguments.h"
#include "lib/command_context.h"

namespace kalvento {

struct CommandSpec {
  std::string_view name;
  std::string_view module;
  std::vector<ArgSpec> args;  // in the order the body reads them
  CommandBody body;           // null while the command's body is not built yet
};

// The program's 120 commands. `restart_app` is in the table but never reaches a body: the
// dispatcher hands it to the running face at once.
const std::vector<CommandSpec>& command_table();

// Exact, case-sensitive lookup; null when the name is not a command.
const CommandSpec* find_command(std::string_view name);

}  // namespace kalvento
