#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the invoice provider accounts module's commands.
std::vector<CommandSpec> invoice_providers_commands();

}  // namespace kalvento::commands
