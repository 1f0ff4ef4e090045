#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the database module's commands.
std::vector<CommandSpec> database_commands();

}  // namespace kalvento::commands
