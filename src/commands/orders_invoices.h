#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the orders and invoices module's commands.
std::vector<CommandSpec> orders_invoices_commands();

}  // namespace kalvento::commands
