#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the profiles module's commands.
std::vector<CommandSpec> profiles_commands();

}  // namespace kalvento::commands
