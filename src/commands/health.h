#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the health module's commands.
std::vector<CommandSpec> health_commands();

}  // namespace kalvento::commands
