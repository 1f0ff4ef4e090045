/*
 * Pairs the version built into this program with the release that the membership's server reports
 * for the platform, and writes both as JSON.
 */
#include "core/central_api/app_version_check.h"

#include "core/central_api/central_api_client.h"
#include "core/profiles/registry.h"

namespace kalvento::core::central_api {

void to_json(nlohmann::ordered_json& out, const CentralAppVersionResult& result) {
  out = nlohmann::ordered_json::object();
  out["current_version"] = result.current_version;
  // The key is written even without a release, as null, so readers can rely on its presence.
  out["latest"] = result.latest ? nlohmann::ordered_json(*result.latest) : nullptr;
}

CentralAppVersionResult check_central_app_version(const database::PoolHandle& registry) {
  const profiles::MembershipAccountDto membership = profiles::default_membership(registry);
  return {KALVENTO_VERSION,
          app_version(normalize_base_url(membership.server_base_url), kCentralAppPlatform)};
}

}  // namespace kalvento::core::central_api
