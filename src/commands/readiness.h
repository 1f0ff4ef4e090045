#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the publishing readiness module's commands.
std::vector<CommandSpec> readiness_commands();

}  // namespace kalvento::commands
