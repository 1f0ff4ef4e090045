#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the app_settings module's commands.
std::vector<CommandSpec> app_settings_commands();

}  // namespace kalvento::commands
