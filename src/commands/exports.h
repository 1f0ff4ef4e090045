#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the exports module's commands.
std::vector<CommandSpec> exports_commands();

}  // namespace kalvento::commands
