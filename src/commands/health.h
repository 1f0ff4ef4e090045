#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json health_check(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
