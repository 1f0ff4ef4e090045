#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json export_products_csv(const CommandContext& context, const json& args);
ordered_json export_products_xlsx(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
