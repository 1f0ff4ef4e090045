#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the catalog module's commands.
std::vector<CommandSpec> catalog_commands();

}  // namespace kalvento::commands
