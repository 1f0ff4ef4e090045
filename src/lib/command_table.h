#pragma once

#include <string_view>
#include <vector>

#include "commands/command_spec.h"

namespace kalvento {

// The program's 120 commands, every module's own rows in turn. `restart_app` is in the table but
// never reaches a body: the dispatcher hands it to the running face at once.
const std::vector<CommandSpec>& command_table();

// Exact, case-sensitive lookup; null when the name is not a command.
const CommandSpec* find_command(std::string_view name);

}  // namespace kalvento
