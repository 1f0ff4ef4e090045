/*
 * Answers a fixed name and status without touching the profile, the database or the arguments, so
 * a reply proves little more than working dispatch.
 */
#include "commands/health.h"

namespace kalvento::commands {

namespace {

ordered_json health_check(const CommandContext&, const json&) {
  return ordered_json{{"app", "kalvento-desktop"}, {"status", "ok"}};
}

}  // namespace

std::vector<CommandSpec> health_commands() {
  constexpr std::string_view kModule = "health";
  return {
      {"health_check", kModule, {}, health_check},
  };
}

}  // namespace kalvento::commands
