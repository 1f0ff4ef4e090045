/*
 * Plain request records that JSON input is read into. The from_json overloads sit in the records'
 * own namespace, where nlohmann's get<T>() finds them by argument-dependent lookup;
 * server_base_url has the optional type that normalize_base_url and endpoint take.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::central_api {

struct CentralLoginRequest {
  std::string email;
  std::string password;
  std::optional<std::string> server_base_url;
};

struct CentralRegisterRequest {
  std::string name;
  std::string email;
  std::string password;
  std::optional<std::string> server_base_url;
};

struct UpdateMembershipSyncModeRequest {
  std::string sync_mode;
  std::optional<std::string> server_base_url;
};

void from_json(const nlohmann::json& in, CentralLoginRequest& request);
void from_json(const nlohmann::json& in, CentralRegisterRequest& request);
void from_json(const nlohmann::json& in, UpdateMembershipSyncModeRequest& request);

}  // namespace kalvento::core::central_api
