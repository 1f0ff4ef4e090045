#include "commands/profiles.h"

#include "core/profiles/overview.h"
#include "core/profiles/profile_lifecycle.h"
#include "lib/arguments.h"

namespace kalvento::commands {

namespace profiles = core::profiles;

ordered_json list_membership_profiles(const CommandContext& context, const json&) {
  return profiles::profiles_overview(context.state.registry_db(), context.state.profile_db_path());
}

ordered_json create_profile(const CommandContext& context, const json& args) {
  return profiles::create_profile(context.state, request_arg<profiles::CreateProfileRequest>(args));
}

ordered_json activate_profile(const CommandContext& context, const json& args) {
  return profiles::activate_profile(context.state,
                                    request_arg<profiles::ActivateProfileRequest>(args));
}

ordered_json update_profile_theme(const CommandContext& context, const json& args) {
  return profiles::update_profile_theme(context.state,
                                        request_arg<profiles::UpdateProfileThemeRequest>(args));
}

ordered_json delete_profile(const CommandContext& context, const json& args) {
  return profiles::delete_profile(context.state, request_arg<profiles::DeleteProfileRequest>(args));
}

}  // namespace kalvento::commands
