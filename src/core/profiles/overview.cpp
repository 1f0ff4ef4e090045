/*
 * Assembles the profile overview from two sources: the registry gives the membership and the
 * profile rows, and each profile's own database gives its counts. profiles_overview lists the
 * rows, fills in the counts and only then copies the active row, so that the copy carries its
 * counts too. A profile database that cannot be opened or queried costs that profile its counts,
 * not the caller the whole overview.
 */
#include "core/profiles/overview.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "core/shared/json_fields.h"

namespace kalvento::core::profiles {
namespace {

// A marketplace counts once, however many usable accounts it has.
constexpr const char* kCountActiveMarketplaces = R"sql(
SELECT COUNT(DISTINCT m.code)
FROM marketplace_accounts ma
JOIN marketplaces m ON m.id = ma.marketplace_id
WHERE ma.is_active = 1
  AND m.is_active = 1
  AND ma.credentials_encrypted IS NOT NULL
  AND TRIM(ma.credentials_encrypted) != '')sql";

// Each count has its own catch, so a database without one of the tables still delivers the other
// number. A result of 0 can therefore mean "none" as well as "could not be counted".
std::int64_t count_or_zero(const database::PoolHandle& pool, const char* sql) {
  try {
    database::PooledConnection db = pool->acquire();
    return db->execAndGet(sql).getInt64();
  } catch (const std::exception&) {
    return 0;
  }
}

void fill_counts(ProfileDto& profile) {
  std::error_code error;
  // Tested before connecting so that a missing file is left missing. With the error code, a path
  // that cannot be examined also answers false here instead of throwing.
  if (!std::filesystem::exists(profile.database_path, error)) return;
  database::PoolHandle pool;
  try {
    pool = database::connection::connect(profile.database_path);
  } catch (const std::exception&) {
    return;
  }
  profile.product_count = count_or_zero(pool, "SELECT COUNT(*) FROM products");
  // Three active accounts with stored credentials, two on one active marketplace and one on
  // another, give 2; an account whose credentials are null or blank adds nothing.
  profile.active_marketplace_count = count_or_zero(pool, kCountActiveMarketplaces);
}

}  // namespace

// The three keys are written even when the optional values are empty.
void to_json(nlohmann::ordered_json& out, const CentralSyncSummary& summary) {
  out = nlohmann::ordered_json{{"mode", summary.mode},
                               {"server_base_url", shared::optional_json(summary.server_base_url)},
                               {"last_synced_at", shared::optional_json(summary.last_synced_at)}};
}

void to_json(nlohmann::ordered_json& out, const MembershipProfilesOverview& overview) {
  out = nlohmann::ordered_json{
      {"membership", overview.membership},
      {"profiles", overview.profiles},
      {"active_profile", shared::optional_json(overview.active_profile)},
      {"active_profile_database_path", overview.active_profile_database_path},
      {"sync_summary", overview.sync_summary}};
}

// The id settles the order of rows changed at the same moment, which keeps the list stable between
// calls.
std::vector<ProfileDto> list_profiles(const database::PoolHandle& registry) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement query(
      *db, std::string(kSelectProfiles) + " ORDER BY is_active DESC, updated_at DESC, id DESC");
  std::vector<ProfileDto> profiles;
  while (query.executeStep()) profiles.push_back(profile_from_row(query, registry));
  return profiles;
}

std::vector<ProfileDto> hydrate_profile_summaries(std::vector<ProfileDto> profiles) {
  // The pool of each profile is closed before the next one opens: the last handle goes with
  // `fill_counts`, and its connections close with it.
  for (ProfileDto& profile : profiles) fill_counts(profile);
  return profiles;
}

MembershipProfilesOverview profiles_overview(const database::PoolHandle& registry,
                                             const std::filesystem::path& running_database_path) {
  MembershipProfilesOverview overview;
  overview.membership = default_membership(registry);
  overview.profiles = hydrate_profile_summaries(list_profiles(registry));
  // Must follow the hydration, or the copy would show zero counts. When no row has is_active equal
  // to 1, active_profile stays empty.
  const auto active =
      std::find_if(overview.profiles.begin(), overview.profiles.end(),
                   [](const ProfileDto& profile) { return profile.is_active == 1; });
  if (active != overview.profiles.end()) overview.active_profile = *active;
  overview.sync_summary = {overview.membership.sync_mode, overview.membership.server_base_url,
                           overview.membership.last_synced_at};
  // Taken from the caller, not from the active row, so a pending switch stays visible as a
  // difference between the two.
  overview.active_profile_database_path = running_database_path.string();
  return overview;
}

}  // namespace kalvento::core::profiles
