#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the job queue module's commands.
std::vector<CommandSpec> jobs_commands();

}  // namespace kalvento::commands
