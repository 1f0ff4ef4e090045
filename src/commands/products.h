#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the products module's commands.
std::vector<CommandSpec> products_commands();

}  // namespace kalvento::commands
