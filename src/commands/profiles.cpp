/*
 * Connects the profile and central account commands to the core functions that carry them out. A
 * body receives the command context and the raw JSON arguments, converts the arguments to a typed
 * request where it needs one, and returns the core function's answer as it stands. Nothing is
 * caught here, so an exception from parsing or from the core reaches the caller. The table at the
 * end pairs each command name with its declared arguments and its body, and those three have to
 * change together.
 */
#include "commands/profiles.h"

#include "commands/arguments.h"
#include "core/central_api/app_version_check.h"
#include "core/central_api/central_account.h"
#include "core/profile_lifecycle.h"
#include "core/profiles/overview.h"

namespace kalvento::commands {

namespace central_api = core::central_api;
namespace profiles = core::profiles;

namespace {

// The database path comes from the context's profile rather than from a new snapshot of the state,
// so the answer stays tied to the profile this command started with.
ordered_json list_membership_profiles(const CommandContext& context, const json&) {
  return profiles::profiles_overview(context.state.registry_db(), context.profile.database_path);
}

ordered_json create_profile(const CommandContext& context, const json& args) {
  return core::create_profile(context.state, context.profile,
                              request_arg<profiles::CreateProfileRequest>(args));
}

// No context.profile is passed: the state holds the running profile that a switch replaces, while
// a snapshot taken earlier keeps describing the previous one.
ordered_json activate_profile(const CommandContext& context, const json& args) {
  return core::activate_profile(context.state, request_arg<profiles::ActivateProfileRequest>(args));
}

ordered_json update_profile_theme(const CommandContext& context, const json& args) {
  return core::update_profile_theme(context.state, context.profile,
                                    request_arg<profiles::UpdateProfileThemeRequest>(args));
}

// Of the four bodies that create, activate, restyle or delete a profile, this one alone also hands
// over the keyring.
ordered_json delete_profile(const CommandContext& context, const json& args) {
  return core::delete_profile(context.state, context.profile, context.keyring,
                              request_arg<profiles::DeleteProfileRequest>(args));
}

ordered_json connect_central_account_login(const CommandContext& context, const json& args) {
  return central_api::connect_central_account_with_login(
      context.state.registry_db(), context.profile, context.keyring,
      request_arg<central_api::CentralLoginRequest>(args));
}

ordered_json connect_central_account_register(const CommandContext& context, const json& args) {
  return central_api::connect_central_account_with_register(
      context.state.registry_db(), context.profile, context.keyring,
      request_arg<central_api::CentralRegisterRequest>(args));
}

// There is no request to parse, so the registry, the profile and the keyring are all the core
// function has to work from.
ordered_json refresh_central_account(const CommandContext& context, const json&) {
  return central_api::refresh_central_account(context.state.registry_db(), context.profile,
                                              context.keyring);
}

ordered_json disconnect_central_account(const CommandContext& context, const json&) {
  return central_api::disconnect_central_account(context.state.registry_db(), context.profile,
                                                 context.keyring);
}

ordered_json update_membership_sync_mode(const CommandContext& context, const json& args) {
  return central_api::update_membership_sync_mode(
      context.state.registry_db(), context.profile,
      request_arg<central_api::UpdateMembershipSyncModeRequest>(args));
}

ordered_json check_central_app_version(const CommandContext& context, const json&) {
  return central_api::check_central_app_version(context.state.registry_db());
}

}  // namespace

std::vector<CommandSpec> profiles_commands() {
  // The view points at a string literal, which lives as long as the program, so rows may keep it
  // after this function returns.
  constexpr std::string_view kModule = "profiles";
  // Empty braces declare a command without arguments; the bodies of such rows leave their JSON
  // parameter unnamed.
  return {
      {"activate_profile", kModule, {{"request", ArgKind::Request}}, activate_profile},
      {"create_profile", kModule, {{"request", ArgKind::Request}}, create_profile},
      {"delete_profile", kModule, {{"request", ArgKind::Request}}, delete_profile},
      {"list_membership_profiles", kModule, {}, list_membership_profiles},
      // Handed to the running face by the dispatcher; it never reaches a body.
      {"restart_app", kModule, {}, nullptr},
      {"update_profile_theme", kModule, {{"request", ArgKind::Request}}, update_profile_theme},
      {"check_central_app_version", kModule, {}, check_central_app_version},
      {"connect_central_account_login",
       kModule,
       {{"request", ArgKind::Request}},
       connect_central_account_login},
      {"connect_central_account_register",
       kModule,
       {{"request", ArgKind::Request}},
       connect_central_account_register},
      {"disconnect_central_account", kModule, {}, disconnect_central_account},
      {"refresh_central_account", kModule, {}, refresh_central_account},
      {"update_membership_sync_mode",
       kModule,
       {{"request", ArgKind::Request}},
       update_membership_sync_mode},
  };
}

}  // namespace kalvento::commands
