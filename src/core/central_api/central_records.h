#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::central_api {

// The records of the central account service's answers. Every key the service must send is
// required; a missing one, a wrong JSON type or an integer outside a signed 64-bit value makes
// the whole answer unreadable.

struct CentralUser {
  std::int64_t id = 0;
  std::string email;
  std::string name;
  std::string status;
};

struct CentralMembership {
  std::int64_t id = 0;
  std::string account_code;
  std::string status;
};

// The signed-in account as the service describes it.
struct CentralAccount {
  CentralUser user;
  CentralMembership membership;
};

// The answer to sign-in and registration. The user is read (and must be complete when sent) but
// nothing uses it.
struct AuthData {
  std::string token;
  std::optional<CentralUser> user;
};

// One published release of the application.
struct CentralAppVersion {
  std::int64_t id = 0;
  std::string version;
  std::string platform;
  std::optional<std::string> download_url;
  std::optional<std::string> sha256;
  std::optional<std::string> notes;
  // 1 for a mandatory update; a JSON boolean is refused.
  std::int64_t is_required = 0;
  std::int64_t is_active = 0;
  std::optional<std::string> released_at;
  std::string created_at;
};

void from_json(const nlohmann::json& in, CentralUser& user);
void from_json(const nlohmann::json& in, CentralMembership& membership);
void from_json(const nlohmann::json& in, CentralAccount& account);
void from_json(const nlohmann::json& in, AuthData& data);
void from_json(const nlohmann::json& in, CentralAppVersion& version);

// All ten keys in the service's order; an absent optional value is written as null.
void to_json(nlohmann::ordered_json& out, const CentralAppVersion& version);

}  // namespace kalvento::core::central_api
