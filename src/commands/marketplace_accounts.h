#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the marketplace accounts module's commands.
std::vector<CommandSpec> marketplace_accounts_commands();

}  // namespace kalvento::commands
