#pragma once

#include <vector>

#include "commands/command_spec.h"

namespace kalvento::commands {

// The rows of the feed sources module's commands.
std::vector<CommandSpec> xml_sources_commands();

}  // namespace kalvento::commands
