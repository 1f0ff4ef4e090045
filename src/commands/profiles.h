#pragma once

#include "lib/command_context.h"

namespace kalvento::commands {

ordered_json list_membership_profiles(const CommandContext& context, const json& args);
ordered_json create_profile(const CommandContext& context, const json& args);
ordered_json activate_profile(const CommandContext& context, const json& args);
ordered_json update_profile_theme(const CommandContext& context, const json& args);
ordered_json delete_profile(const CommandContext& context, const json& args);
ordered_json connect_central_account_login(const CommandContext& context, const json& args);
ordered_json connect_central_account_register(const CommandContext& context, const json& args);
ordered_json refresh_central_account(const CommandContext& context, const json& args);
ordered_json disconnect_central_account(const CommandContext& context, const json& args);
ordered_json update_membership_sync_mode(const CommandContext& context, const json& args);
ordered_json check_central_app_version(const CommandContext& context, const json& args);

}  // namespace kalvento::commands
