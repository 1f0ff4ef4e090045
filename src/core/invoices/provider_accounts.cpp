/*
 * Lists and saves invoice provider accounts, keeping the database row and the keyring item in
 * step. An update checks the input, writes the keyring and then the row. A new account needs its
 * row first, because the keyring call takes the row's id, and gets its reference in a second
 * write. No pooled connection is held during a keyring call, and both paths end by reading the
 * whole list again.
 */
#include "core/invoices/provider_accounts.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/invoices/provider_account_config.h"
#include "core/security/credential_store.h"
#include "core/shared/json_errors.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"

namespace kalvento::core::invoices {
namespace {

using database::optional_text;
using shared::optional_json;

// The row starts with a NULL credential reference, since that exists only after the keyring call.
// The new id must be read on the connection that did the insert, because SQLite keeps the last row
// id per connection. ?5 fills both times, so a new account has equal created_at and updated_at.
std::int64_t insert_account(const database::PoolHandle& db, const std::string& code,
                            const std::string& name, const std::optional<std::string>& settings,
                            bool is_active, const std::string& now) {
  database::PooledConnection connection = db->acquire();
  database::execute(*connection, R"(
    INSERT INTO invoice_provider_accounts
      (provider_code, name, credentials_encrypted, settings, is_active, created_at, updated_at)
    VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?5))",
                    code, name, settings, is_active ? 1 : 0, now);
  return connection->getLastInsertRowid();
}

}  // namespace

void from_json(const nlohmann::json& in, SaveInvoiceProviderAccountRequest& request) {
  // A request without an id makes the save create an account instead of updating one.
  request.id = shared::optional_field<std::int64_t>(in, "id");
  request.provider_code = shared::required_field<std::string>(in, "provider_code");
  request.name = shared::required_field<std::string>(in, "name");
  request.credentials = shared::optional_field<std::string>(in, "credentials");
  request.settings = shared::optional_field<std::string>(in, "settings");
  request.is_active = shared::required_field<bool>(in, "is_active");
}

void to_json(nlohmann::ordered_json& out, const InvoiceProviderAccountDto& account) {
  out = nlohmann::ordered_json{
      {"id", account.id},
      {"provider_code", account.provider_code},
      {"name", account.name},
      {"credentials_encrypted", optional_json(account.credentials_encrypted)},
      {"settings", optional_json(account.settings)},
      {"is_active", account.is_active},
      {"created_at", account.created_at},
      {"updated_at", account.updated_at}};
}

std::vector<InvoiceProviderAccountDto> list_invoice_provider_accounts(
    const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement query(*connection, R"(
    SELECT id, provider_code, name, credentials_encrypted, settings, is_active, created_at,
           updated_at
    FROM invoice_provider_accounts
    ORDER BY updated_at DESC, id DESC)");
  std::vector<InvoiceProviderAccountDto> accounts;
  while (query.executeStep()) {
    // The column's text is only tested for being non-blank; the answer carries the fixed word
    // "keychain" in its place, so the stored reference does not leave this function.
    const bool stored = shared::trimmed_non_empty(optional_text(query.getColumn(3))).has_value();
    accounts.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                        query.getColumn(2).getString(),
                        stored ? std::optional<std::string>("keychain") : std::nullopt,
                        optional_text(query.getColumn(4)), query.getColumn(5).getInt64(),
                        query.getColumn(6).getString(), query.getColumn(7).getString()});
  }
  return accounts;
}

std::vector<InvoiceProviderAccountDto> save_invoice_provider_account(
    const ProfileScope& profile, platform::Keyring& keyring,
    const SaveInvoiceProviderAccountRequest& request) {
  // The trimmed code is both checked and stored, which matters because the provider checks compare
  // it exactly.
  const std::string code = shared::required_trimmed(request.provider_code, "Saglayici kodu");
  const std::string name = shared::required_trimmed(request.name, "Hesap adi");
  // Both texts are checked here for every provider code, also for "mock_provider", which the
  // provider checks below pass without reading them.
  shared::validate_json_string(request.credentials, "Credential JSON");
  shared::validate_json_string(request.settings, "Ayar JSON");
  const std::string now = shared::now_rfc3339();
  // Blank settings are stored as NULL, not as an empty text.
  const std::optional<std::string> settings = shared::trimmed_non_empty(request.settings);
  const std::optional<std::string> credentials = shared::trimmed_non_empty(request.credentials);

  if (request.id) {
    std::optional<std::string> stored;
    {
      // The inner scope gives the connection back before the keyring call and before the second
      // acquire below, so an update never holds two connections at once.
      database::PooledConnection connection = profile.db->acquire();
      SQLite::Statement query(
          *connection, "SELECT credentials_encrypted FROM invoice_provider_accounts WHERE id = ?1");
      query.bind(1, *request.id);
      // An unknown id has to fail here: the UPDATE below would match no row without an error, and
      // the keyring would already have been written for an account that does not exist.
      if (!query.executeStep()) database::throw_row_not_found();
      stored = optional_text(query.getColumn(0));
    }
    const bool credentials_stored = shared::trimmed_non_empty(stored).has_value();
    validate_invoice_provider_config(code, request.credentials, request.settings,
                                     credentials_stored);
    // The keyring is written first: when it fails, the row is left as it was.
    if (credentials) {
      // Without new credentials this is skipped, and `stored` still holds the reference read
      // above, which the UPDATE writes back unchanged.
      stored = security::store_invoice_provider_credentials(keyring, profile.code, *request.id,
                                                            credentials);
    }
    database::PooledConnection connection = profile.db->acquire();
    // created_at is left out on purpose of the SET list, while the new updated_at moves the
    // account towards the top of the list.
    database::execute(*connection, R"(
      UPDATE invoice_provider_accounts
      SET provider_code = ?1, name = ?2, credentials_encrypted = ?3, settings = ?4,
          is_active = ?5, updated_at = ?6
      WHERE id = ?7)",
                      code, name, stored, settings, request.is_active ? 1 : 0, now, *request.id);
  } else {
    // A new account has nothing stored, so "logo" and "efinans" must bring their credentials in
    // this request.
    validate_invoice_provider_config(code, request.credentials, request.settings, false);
    const std::int64_t id =
        insert_account(profile.db, code, name, settings, request.is_active, now);
    std::optional<std::string> reference;
    try {
      reference =
          security::store_invoice_provider_credentials(keyring, profile.code, id, credentials);
    } catch (...) {
      // No account is left behind without the credentials it was saved with.
      database::PooledConnection connection = profile.db->acquire();
      database::execute(*connection, "DELETE FROM invoice_provider_accounts WHERE id = ?1", id);
      throw;
    }
    // Until this second write the row holds no reference and would be listed as having no
    // credentials.
    database::PooledConnection connection = profile.db->acquire();
    database::execute(
        *connection,
        "UPDATE invoice_provider_accounts SET credentials_encrypted = ?1 WHERE id = ?2", reference,
        id);
  }
  // The connections of both branches are out of scope by now, so the list acquires its own with
  // none held here.
  return list_invoice_provider_accounts(profile.db);
}

}  // namespace kalvento::core::invoices
