#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json list_local_brands(const CommandContext& context, const json& args);
ordered_json search_local_brands(const CommandContext& context, const json& args);
ordered_json save_local_brand(const CommandContext& context, const json& args);
ordered_json update_local_brand(const CommandContext& context, const json& args);
ordered_json delete_local_brand(const CommandContext& context, const json& args);

ordered_json list_local_categories(const CommandContext& context, const json& args);
ordered_json search_local_categories(const CommandContext& context, const json& args);
ordered_json save_local_category(const CommandContext& context, const json& args);
ordered_json update_local_category(const CommandContext& context, const json& args);
ordered_json delete_local_category(const CommandContext& context, const json& args);

ordered_json list_local_options(const CommandContext& context, const json& args);
ordered_json save_local_option(const CommandContext& context, const json& args);
ordered_json list_local_option_values(const CommandContext& context, const json& args);
ordered_json save_local_option_value(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
