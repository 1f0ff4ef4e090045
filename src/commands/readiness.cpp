/*
 * Exposes the two publishing readiness commands, one for checking and one for listing, as thin
 * bodies that parse a typed request and pass it to the publishing core together with the context's
 * profile.
 */
#include "commands/readiness.h"

#include "commands/arguments.h"
#include "core/publishing/readiness_check.h"
#include "core/publishing/readiness_list.h"

namespace kalvento::commands {

namespace {

namespace publishing = core::publishing;

ordered_json check_product_readiness(const CommandContext& context, const json& args) {
  return publishing::check_product_readiness(
      context.profile, request_arg<publishing::CheckProductReadinessRequest>(args));
}

ordered_json list_product_readiness(const CommandContext& context, const json& args) {
  return publishing::list_product_readiness(
      context.profile, request_arg<publishing::ListProductReadinessRequest>(args));
}

}  // namespace

// Both rows declare a single "request" argument because both bodies build their input with
// request_arg; a body that read a plain integer would need a different argument kind here.
std::vector<CommandSpec> readiness_commands() {
  constexpr std::string_view kModule = "readiness";
  return {
      {"check_product_readiness",
       kModule,
       {{"request", ArgKind::Request}},
       check_product_readiness},
      {"list_product_readiness", kModule, {{"request", ArgKind::Request}}, list_product_readiness},
  };
}

}  // namespace kalvento::commands
