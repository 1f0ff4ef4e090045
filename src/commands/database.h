#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

// The running profile database's state: engine, journal mode, paths and supplier count.
ordered_json database_status(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
