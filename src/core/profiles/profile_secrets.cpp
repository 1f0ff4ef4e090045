/*
 * Reads the stored credentials values of a profile's accounts out of the profile's own database,
 * then hands each one with its keyring service to the credential store, which deletes the item it
 * refers to. The values are gathered completely first, so the database is closed again before the
 * first keyring call.
 */
#include "core/profiles/profile_secrets.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/database/sql_values.h"
#include "core/security/credential_store.h"

namespace kalvento::core::profiles {
namespace {

// (keyring service, stored credentials value) of every account of the profile.
using StoredCredentials = std::vector<std::pair<const char*, std::optional<std::string>>>;

StoredCredentials stored_credentials(const std::filesystem::path& path) {
  StoredCredentials stored;
  std::error_code error;
  // The error_code form does not throw when the path cannot be inspected; such a path counts as no
  // file and gives an empty list.
  if (!std::filesystem::is_regular_file(path, error)) return stored;
  try {
    // Opened read-only, so a lookup made just before a profile is removed neither creates nor
    // changes a database.
    SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
    const std::pair<const char*, const char*> tables[] = {
        {security::kAppSecretsService, "SELECT credentials_encrypted FROM marketplace_accounts"},
        {security::kInvoiceProviderCredentialsService,
         "SELECT credentials_encrypted FROM invoice_provider_accounts"}};
    for (const auto& [service, sql] : tables) {
      SQLite::Statement query(db, sql);
      while (query.executeStep()) {
        stored.emplace_back(service, database::optional_text(query.getColumn(0)));
      }
    }
  } catch (const SQLite::Exception&) {
    // Not a profile database (a damaged registry row may name any file): it refers to nothing.
    return {};
  }
  return stored;
}

}  // namespace

void delete_profile_secrets(platform::Keyring& keyring, const std::filesystem::path& path) {
  for (const auto& [service, value] : stored_credentials(path)) {
    security::delete_referenced_secret(keyring, service, value);
  }
}

}  // namespace kalvento::core::profiles
