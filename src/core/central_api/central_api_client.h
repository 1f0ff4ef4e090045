#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/central_api/central_records.h"

namespace kalvento::core::central_api {

// The maker's central account service, used when neither the user nor the account row names
// another address.
inline constexpr const char* kDefaultCentralApiBaseUrl = "https://api.kalvento.com/v1";

// The device name the program signs in with.
inline constexpr const char* kCentralDeviceName = "Kalvento Desktop";

// The platform code of this build's releases.
inline constexpr const char* kCentralAppPlatform = "macos";

// The address without white space around it and without trailing slashes; absent, blank or
// slashes only select the default address.
std::string normalize_base_url(const std::optional<std::string>& base_url);

// The normalized base followed by `path`; throws UserError "Merkez API adresi http veya https ile
// başlamalı." unless the base starts with "https://" or "http://" (in small letters).
std::string endpoint(const std::optional<std::string>& base_url, std::string_view path);

// Each operation sends one request with a 20-second ceiling on the whole exchange and reads the
// answer as the service's envelope, whatever its HTTP status; the envelope's `ok` alone decides.
// Failures are UserErrors with the Turkish texts the account screens show. The password and the
// token travel only in the request, never in an error text.
AuthData login(const std::optional<std::string>& base_url, const std::string& email,
               const std::string& password, const std::string& device_name);
AuthData register_account(const std::optional<std::string>& base_url, const std::string& name,
                          const std::string& email, const std::string& password,
                          const std::string& device_name);
CentralAccount account(const std::optional<std::string>& base_url, const std::string& token);
// None when the service publishes no release for the platform.
std::optional<CentralAppVersion> app_version(const std::optional<std::string>& base_url,
                                             std::string_view platform);

}  // namespace kalvento::core::central_api
