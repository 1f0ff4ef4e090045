/*
 * Links the local membership row to a central account, refreshes or cuts that link, and sets the
 * connection mode. Sign-in and registration differ only in how they obtain a token; both then go
 * through `link_account`, which stores it, reads the account and passes the result to
 * `apply_central_account`. Refresh starts from the stored token and joins at the account read. The
 * row changed is the one with the default account code, and the commands finish by building a new
 * profiles overview.
 */
#include "core/central_api/central_account.h"

#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string_view>

#include "core/central_api/central_api_client.h"
#include "core/profiles/registry.h"
#include "core/security/credential_store.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::central_api {
namespace {

profiles::MembershipProfilesOverview overview_of(const database::PoolHandle& registry,
                                                 const ProfileScope& running) {
  return profiles::profiles_overview(registry, running.database_path);
}

// The token goes to the keyring before the account is read, so a failed read leaves it stored.
CentralAccountResult link_account(const database::PoolHandle& registry, const ProfileScope& running,
                                  platform::Keyring& keyring, const std::string& base_url,
                                  const AuthData& auth) {
  security::store_central_api_token(keyring, auth.token);
  const CentralAccount linked = account(base_url, auth.token);
  // Reached only when the account was read, so a failed read leaves the row in its earlier mode
  // with its earlier account.
  apply_central_account(registry, base_url, linked);
  return {overview_of(registry, running)};
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const CentralAccountResult& result) {
  out = nlohmann::ordered_json::object();
  out["overview"] = result.overview;
}

CentralAccountResult connect_central_account_with_login(const database::PoolHandle& registry,
                                                        const ProfileScope& running,
                                                        platform::Keyring& keyring,
                                                        const CentralLoginRequest& request) {
  // The address is normalized before any request, and this same form is later saved in the row, so
  // later refreshes start from the address that worked.
  const std::string base_url = normalize_base_url(request.server_base_url);
  const std::string email(shared::trim_whitespace(request.email));
  // The password is sent exactly as typed, blanks included.
  if (email.empty() || request.password.empty()) throw UserError("E-posta ve şifre zorunlu.");
  const AuthData auth = login(base_url, email, request.password, kCentralDeviceName);
  return link_account(registry, running, keyring, base_url, auth);
}

CentralAccountResult connect_central_account_with_register(const database::PoolHandle& registry,
                                                           const ProfileScope& running,
                                                           platform::Keyring& keyring,
                                                           const CentralRegisterRequest& request) {
  const std::string base_url = normalize_base_url(request.server_base_url);
  const std::string name(shared::trim_whitespace(request.name));
  const std::string email(shared::trim_whitespace(request.email));
  // The name and the e-mail are tested after trimming, the password as typed: one made only of
  // blanks passes here.
  if (name.empty() || email.empty() || request.password.empty()) {
    throw UserError("Ad soyad, e-posta ve şifre zorunlu.");
  }
  const AuthData auth =
      register_account(base_url, name, email, request.password, kCentralDeviceName);
  return link_account(registry, running, keyring, base_url, auth);
}

CentralAccountResult refresh_central_account(const database::PoolHandle& registry,
                                             const ProfileScope& running,
                                             platform::Keyring& keyring) {
  const profiles::MembershipAccountDto membership = profiles::default_membership(registry);
  const std::string base_url = normalize_base_url(membership.server_base_url);
  const std::optional<std::string> token = security::central_api_token(keyring);
  if (!token) throw UserError("Merkez hesap oturumu bulunamadı. Önce giriş yapın.");
  // The account is read before the update begins, since it is an argument of the call; when the
  // read fails, the row and the token stay as they were.
  apply_central_account(registry, base_url, account(base_url, *token));
  return {overview_of(registry, running)};
}

CentralAccountResult disconnect_central_account(const database::PoolHandle& registry,
                                                const ProfileScope& running,
                                                platform::Keyring& keyring) {
  // Storing no value clears the token. This comes before the row update, so if that update fails
  // the row may still say server mode while a refresh already asks for a sign-in.
  security::store_central_api_token(keyring, std::nullopt);
  {
    // The block ends the statement and then the connection before the overview is read from the
    // same registry pool.
    database::PooledConnection db = registry->acquire();
    // Owner name, status and server address are left in the row, so a later sign-in state is not
    // needed to show them. ?1 appears twice, which gives both time columns one value from a single
    // bind.
    SQLite::Statement update(*db, R"sql(
UPDATE membership_accounts
SET sync_mode = 'local', server_account_id = NULL, last_synced_at = ?1, updated_at = ?1
WHERE account_code = ?2)sql");
    update.bind(1, shared::now_rfc3339());
    update.bind(2, profiles::kDefaultAccountCode);
    update.exec();
  }
  return {overview_of(registry, running)};
}

profiles::MembershipProfilesOverview update_membership_sync_mode(
    const database::PoolHandle& registry, const ProfileScope& running,
    const UpdateMembershipSyncModeRequest& request) {
  // This view points into the request's text, which outlives it; the comparison is exact, so
  // "Server" is refused.
  const std::string_view mode = shared::trim_whitespace(request.sync_mode);
  if (mode != "local" && mode != "server") {
    throw UserError("Senkronizasyon modu local veya server olmalı.");
  }
  // Only cleaned here: the scheme is checked when the address is next used.
  std::optional<std::string> base_url;
  // A missing address and one that is blank or only slashes both end as NULL, replacing whatever
  // address the row had: "host//" is saved as "host", "/" as NULL.
  if (request.server_base_url) {
    std::string_view text = shared::trim_whitespace(*request.server_base_url);
    while (text.ends_with('/')) text.remove_suffix(1);
    if (!text.empty()) base_url = std::string(text);
  }
  {
    database::PooledConnection db = registry->acquire();
    // Only mode and address change. The linked account id and the token stay, and server mode can
    // be chosen without either.
    SQLite::Statement update(*db, R"sql(
UPDATE membership_accounts SET sync_mode = ?1, server_base_url = ?2, updated_at = ?3
WHERE account_code = ?4)sql");
    update.bind(1, std::string(mode));
    if (base_url) {
      update.bind(2, *base_url);
    } else {
      // Binding an index without a value sets the parameter to NULL.
      update.bind(2);
    }
    update.bind(3, shared::now_rfc3339());
    update.bind(4, profiles::kDefaultAccountCode);
    update.exec();
  }
  return overview_of(registry, running);
}

// Updates an existing row and inserts none, so the default account row must already be there. The
// mode becomes 'server' whatever it was, so a refresh also ends a local mode chosen earlier.
void apply_central_account(const database::PoolHandle& registry, const std::string& base_url,
                           const CentralAccount& account) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement update(*db, R"sql(
UPDATE membership_accounts
SET owner_name = ?1, status = ?2, sync_mode = 'server', server_account_id = ?3,
    server_base_url = ?4, last_synced_at = ?5, updated_at = ?5
WHERE account_code = ?6)sql");
  update.bind(1, account.user.name);
  update.bind(2, account.membership.status);
  // The numeric membership id is stored as text.
  update.bind(3, std::to_string(account.membership.id));
  update.bind(4, base_url);
  update.bind(5, shared::now_rfc3339());
  update.bind(6, profiles::kDefaultAccountCode);
  update.exec();
}

}  // namespace kalvento::core::central_api
