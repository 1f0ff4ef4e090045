#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/database/connection.h"

namespace kalvento::core::profiles {

// The one account record of the registry.
inline constexpr const char* kDefaultAccountCode = "local-main-account";

// One profile of the registry. The counts are filled only by the profiles overview.
struct ProfileDto {
  std::int64_t id = 0;
  std::int64_t membership_account_id = 0;
  std::string name;
  std::string code;
  std::string database_path;
  std::string catalog_scope;
  std::optional<std::int64_t> main_catalog_profile_id;
  std::string theme_key;
  std::int64_t is_active = 0;
  std::int64_t product_count = 0;
  std::int64_t active_marketplace_count = 0;
  std::string created_at;
  std::string updated_at;
};

struct MembershipAccountDto {
  std::int64_t id = 0;
  std::string account_code;
  std::string owner_name;
  std::string status;
  std::string sync_mode;
  std::optional<std::string> server_account_id;
  std::optional<std::string> server_base_url;
  std::optional<std::string> last_synced_at;
  std::string created_at;
  std::string updated_at;
};

// The columns every profile read selects, in ProfileDto order; a query appends its own WHERE and
// ORDER BY clauses and reads each row with `profile_from_row`, run on `registry`.
inline constexpr const char* kSelectProfiles = R"sql(
SELECT id, membership_account_id, name, code, database_path,
       COALESCE(catalog_scope, 'private'), main_catalog_profile_id,
       COALESCE(theme_key, 'default'), is_active, 0, 0, created_at, updated_at
FROM profiles)sql";

// The row's database path is where the database lies in the data folder that holds `registry`
// (profile_database_location); the stored column is left as it is.
ProfileDto profile_from_row(const SQLite::Statement& row, const database::PoolHandle& registry);

// The JSON forms the front-end reads, keys in the order it expects.
void to_json(nlohmann::ordered_json& out, const ProfileDto& profile);
void to_json(nlohmann::ordered_json& out, const MembershipAccountDto& account);

// Creates both registry tables when missing and adds the columns that later versions introduced.
void create_app_schema(const database::PoolHandle& registry);

// Adds `column` with `definition` to `table` unless the table has it already. Only for the
// program's own fixed names and definitions.
void ensure_column(const database::PoolHandle& registry, std::string_view table,
                   std::string_view column, std::string_view definition);

// One profile by id; throws UserError "Profil bulunamadı." when there is none.
ProfileDto get_profile(const database::PoolHandle& registry, std::int64_t profile_id);

// The profile flagged active with the latest `updated_at`, the higher id on equal times.
std::optional<ProfileDto> active_profile(const database::PoolHandle& registry);

// The local account record; a missing row is an error.
MembershipAccountDto default_membership(const database::PoolHandle& registry);

}  // namespace kalvento::core::profiles
