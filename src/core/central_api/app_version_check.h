#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/central_api/central_records.h"
#include "core/database/connection.h"

namespace kalvento::core::central_api {

// The running version beside the newest release the service publishes for this platform; the
// front-end compares them.
struct CentralAppVersionResult {
  std::string current_version;
  std::optional<CentralAppVersion> latest;
};

void to_json(nlohmann::ordered_json& out, const CentralAppVersionResult& result);

// Asks the address of the local account row (or the default one), with no sign-in and in either
// connection mode; stores nothing.
CentralAppVersionResult check_central_app_version(const database::PoolHandle& registry);

}  // namespace kalvento::core::central_api
