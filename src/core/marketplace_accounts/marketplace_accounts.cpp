/*
 * Lists, saves and loads marketplace accounts, whose rows live in SQLite while their credentials
 * go to the keyring. A save picks or creates its row and writes the credentials inside one
 * immediate transaction, and CredentialsWrite undoes a new keyring item when that transaction does
 * not commit. The list replaces each stored credentials value with a status token before returning
 * it. Callers that work on a marketplace go through newest_active_account and account_context,
 * which resolves the stored value into credentials. Overloads that take a pool borrow a connection
 * and hand over to the ones that take a database.
 */
#include "core/marketplace_accounts/marketplace_accounts.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <string>

#include "core/database/sql_values.h"
#include "core/security/credential_store.h"
#include "core/shared/json_errors.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using database::optional_text;

// The columns of MarketplaceAccountContextRow, in its order.
constexpr const char* kContextColumns = R"(
  SELECT a.id, a.marketplace_id, m.code, m.name, a.credentials_encrypted, a.settings
  FROM marketplace_accounts a
  JOIN marketplaces m ON m.id = a.marketplace_id)";

// Reads by position, so the column order in kContextColumns and the member order of the struct
// must change together.
MarketplaceAccountContextRow read_context_row(const SQLite::Statement& row) {
  return {row.getColumn(0).getInt64(),     row.getColumn(1).getInt64(),
          row.getColumn(2).getString(),    row.getColumn(3).getString(),
          optional_text(row.getColumn(4)), optional_text(row.getColumn(5))};
}

// The token that tells the front-end what the stored credentials value gives: nothing, usable
// credentials, or a reference the keyring cannot read (the user must enter them again).
std::optional<std::string> credentials_status(platform::Keyring& keyring,
                                              const std::optional<std::string>& stored) {
  // A null or blank column means no credentials, and the keyring is not asked for it.
  if (!shared::trimmed_non_empty(stored)) return std::nullopt;
  try {
    if (!security::resolve_credentials(keyring, stored)) return std::nullopt;
    return kCredentialsUsable;
  } catch (const UserError&) {
    // Only a UserError becomes a token, so one unreadable item leaves the rest of the list intact.
    // Any other exception passes through and ends the whole listing.
    return kCredentialsUnreadable;
  }
}

// The row a save writes to, with its stored credentials value.
struct SaveTarget {
  std::int64_t id = 0;
  // Decides where new credentials go: a reference here means its keyring item is reused. A save
  // without new credentials writes this value back unchanged.
  std::optional<std::string> credentials_encrypted;
};

// Gives none for an unknown id, which the save handles separately from a marketplace that has no
// account yet.
std::optional<SaveTarget> row_by_id(SQLite::Database& db, std::int64_t id) {
  SQLite::Statement query(db,
                          "SELECT id, credentials_encrypted FROM marketplace_accounts "
                          "WHERE id = ?1");
  query.bind(1, id);
  if (!query.executeStep()) return std::nullopt;
  return SaveTarget{query.getColumn(0).getInt64(), optional_text(query.getColumn(1))};
}

// The marketplace's account a save without id edits: the active one, else the latest changed.
std::optional<SaveTarget> best_row_of_marketplace(SQLite::Database& db,
                                                  std::int64_t marketplace_id) {
  // is_active is 1 or 0, so descending order puts an active row first whatever its age. With an
  // inactive account changed today and an active one changed last week, the active one is edited;
  // the dates decide only between rows with the same flag.
  SQLite::Statement query(db, R"(
    SELECT id, credentials_encrypted FROM marketplace_accounts WHERE marketplace_id = ?1
    ORDER BY is_active DESC, updated_at DESC, id DESC LIMIT 1)");
  query.bind(1, marketplace_id);
  if (!query.executeStep()) return std::nullopt;
  return SaveTarget{query.getColumn(0).getInt64(), optional_text(query.getColumn(1))};
}

// Writes a save's new credentials. An account whose column holds a reference keeps its item and
// gets the new value in it; any other account gets a new item, which is deleted again unless the
// save commits, so that no item is left behind without a row that names it.
class CredentialsWrite {
 public:
  CredentialsWrite(platform::Keyring& keyring, std::string profile_code)
      : keyring_(keyring), profile_code_(std::move(profile_code)) {}
  // Copying is ruled out because each copy's destructor would delete the same new item.
  CredentialsWrite(const CredentialsWrite&) = delete;
  CredentialsWrite& operator=(const CredentialsWrite&) = delete;
  // The keyring takes no part in the SQL rollback, so this does the matching undo: storing none
  // deletes the new item. An item that already existed is not restored, since new_item_ is set
  // only for a fresh name.
  ~CredentialsWrite() {
    if (new_item_ && !committed_) security::store_app_secret(keyring_, *new_item_, std::nullopt);
  }

  // The reference to store for `credentials` in a row that holds `stored`.
  std::string store(const std::optional<std::string>& stored, const std::string& credentials) {
    std::optional<std::string> account_name = security::referenced_account_name(stored);
    if (!account_name) {
      account_name = security::new_marketplace_account_name(profile_code_);
      // Noted before the write below, so that an exception from the keyring also leads to the
      // clean-up.
      new_item_ = account_name;
    }
    // The dereference relies on a reference coming back whenever a value, rather than none, is
    // stored.
    return *security::store_app_secret(keyring_, *account_name, credentials);
  }

  // Call this only after the SQL commit has returned. Called earlier, a failing commit would leave
  // the new item in the keyring with no row naming it.
  void committed() { committed_ = true; }

 private:
  platform::Keyring& keyring_;
  const std::string profile_code_;
  std::optional<std::string> new_item_;
  bool committed_ = false;
};

}  // namespace

std::vector<MarketplaceAccountDto> list_marketplace_accounts(const database::PoolHandle& db,
                                                             platform::Keyring& keyring) {
  std::vector<MarketplaceAccountDto> accounts;
  {
    database::PooledConnection connection = db->acquire();
    SQLite::Statement query(*connection, R"(
      SELECT a.id, a.marketplace_id, m.name, m.code, a.name, a.credentials_encrypted, a.settings,
             a.is_active, a.created_at, a.updated_at
      FROM marketplace_accounts a
      JOIN marketplaces m ON m.id = a.marketplace_id
      ORDER BY a.updated_at DESC, a.id DESC)");
    // The rows are copied out completely before the keyring is touched, with the stored
    // credentials value held in the DTO for a moment.
    while (query.executeStep()) {
      accounts.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                          query.getColumn(2).getString(), query.getColumn(3).getString(),
                          query.getColumn(4).getString(), optional_text(query.getColumn(5)),
                          optional_text(query.getColumn(6)), query.getColumn(7).getInt64(),
                          query.getColumn(8).getString(), query.getColumn(9).getString()});
    }
  }
  // The keyring is asked with the connection back in the pool.
  for (MarketplaceAccountDto& account : accounts) {
    // Overwrites the stored value with its token. Skipping this for a row would send its
    // reference, or older clear JSON, to the front-end.
    account.credentials_encrypted = credentials_status(keyring, account.credentials_encrypted);
  }
  return accounts;
}

std::vector<MarketplaceAccountDto> save_marketplace_account(
    const ProfileScope& profile, platform::Keyring& keyring,
    const SaveMarketplaceAccountRequest& request) {
  // All checks of the input come before the connection and the keyring are used, so a rejected
  // request leaves both unchanged.
  const std::string name = shared::required_trimmed(request.name, "Hesap adi");
  shared::validate_json_string(request.credentials, "Credential JSON");
  shared::validate_json_string(request.settings, "Ayar JSON");
  const std::string now = shared::now_rfc3339();
  // Blank text becomes none here, and the two fields then differ: none for settings is written as
  // NULL, while none for credentials keeps the stored value of an existing row.
  const std::optional<std::string> settings = shared::trimmed_non_empty(request.settings);
  const std::optional<std::string> credentials = shared::trimmed_non_empty(request.credentials);

  // Declared outside the block so that it outlives the transaction and the connection. On an
  // exception the rollback therefore happens first, then the connection is released, and the
  // keyring item is deleted last.
  CredentialsWrite credentials_write(keyring, profile.code);
  {
    database::PooledConnection connection = profile.db->acquire();
    // IMMEDIATE takes the write lock before the row is looked up, so no other connection can
    // change the chosen row, or add a first account, between the lookup and the write.
    SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
    const std::optional<SaveTarget> found =
        request.id ? row_by_id(*connection, *request.id)
                   : best_row_of_marketplace(*connection, request.marketplace_id);

    std::int64_t target = 0;
    if (found) {
      target = found->id;
      // Evaluated before the UPDATE runs, so the row is written only once the keyring holds the
      // new value. For an account that already has a reference, the item is overwritten in place.
      const std::optional<std::string> stored =
          credentials ? credentials_write.store(found->credentials_encrypted, *credentials)
                      : found->credentials_encrypted;
      // A save by id may move the account to another marketplace; one without keeps it.
      database::execute(*connection, R"(
        UPDATE marketplace_accounts
        SET marketplace_id = COALESCE(?1, marketplace_id), name = ?2, credentials_encrypted = ?3,
            settings = ?4, is_active = ?5, updated_at = ?6
        WHERE id = ?7)",
                        request.id ? std::optional(request.marketplace_id) : std::nullopt, name,
                        stored, settings, request.is_active ? 1 : 0, now, target);
    } else if (request.id) {
      // An id that names no row changes nothing; without new credentials there is no stored
      // value to keep, which is the read's own failure.
      if (!credentials) database::throw_row_not_found();
      target = *request.id;
    } else {
      // A new row has no stored value, so credentials given here lead to a new keyring item.
      // Without them the account is created with a NULL column.
      const std::optional<std::string> stored =
          credentials ? std::optional(credentials_write.store(std::nullopt, *credentials))
                      : std::nullopt;
      database::execute(*connection, R"(
        INSERT INTO marketplace_accounts
          (marketplace_id, name, credentials_encrypted, settings, is_active, created_at,
           updated_at)
        VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6))",
                        request.marketplace_id, name, stored, settings, request.is_active ? 1 : 0,
                        now);
      // Must be read before another insert on this connection, which would replace the value.
      target = connection->getLastInsertRowid();
    }

    // Keeps at most one account of the marketplace active. The other rows get the same updated_at
    // even if they were already inactive: saving account 5 as active beside 3 and 8 gives all
    // three one time, and the id then orders the list as 8, 5, 3. Saving an account as inactive
    // leaves the others alone, so a marketplace can end up with no active account.
    if (request.is_active) {
      database::execute(*connection, R"(
        UPDATE marketplace_accounts SET is_active = 0, updated_at = ?1
        WHERE marketplace_id = ?2 AND id <> ?3)",
                        now, request.marketplace_id, target);
    }
    transaction.commit();
  }
  // Reached only when the commit did not throw; from here on the destructor keeps the new item.
  credentials_write.committed();
  // Runs after the block has returned its connection, because the list acquires one of its own
  // from the same pool.
  return list_marketplace_accounts(profile.db, keyring);
}

MarketplaceAccountContextRow load_marketplace_account_context(const database::PoolHandle& db,
                                                              std::int64_t account_id) {
  database::PooledConnection connection = db->acquire();
  return load_marketplace_account_context(*connection, account_id);
}

MarketplaceAccountContextRow load_marketplace_account_context(SQLite::Database& db,
                                                              std::int64_t account_id) {
  SQLite::Statement query(db, std::string(kContextColumns) + " WHERE a.id = ?1 LIMIT 1");
  query.bind(1, account_id);
  // The inner join also means that an account whose marketplace row is gone is reported as not
  // found.
  if (!query.executeStep()) throw UserError("Pazaryeri hesabı bulunamadı.");
  return read_context_row(query);
}

std::optional<MarketplaceAccountContextRow> newest_active_account(SQLite::Database& db,
                                                                  std::int64_t marketplace_id) {
  // One active account is the rule that saves keep; the ordering still gives a definite answer if
  // several rows are active.
  SQLite::Statement query(db, std::string(kContextColumns) + R"(
    WHERE a.marketplace_id = ?1 AND a.is_active = 1
    ORDER BY a.updated_at DESC, a.id DESC LIMIT 1)");
  query.bind(1, marketplace_id);
  if (!query.executeStep()) return std::nullopt;
  return read_context_row(query);
}

std::optional<MarketplaceAccountContextRow> newest_active_account(const database::PoolHandle& db,
                                                                  std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  return newest_active_account(*connection, marketplace_id);
}

marketplaces::MarketplaceAccountContext account_context(platform::Keyring& keyring,
                                                        const MarketplaceAccountContextRow& row) {
  // The keyring is read at this point, so loading a context row alone cannot fail on unreadable
  // credentials.
  return {row.account_id, row.marketplace_id, row.marketplace_code,
          security::resolve_credentials(keyring, row.credentials_encrypted), row.settings};
}

marketplaces::MarketplaceAccountContext build_marketplace_context(SQLite::Database& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id) {
  // Inactive accounts are not a fallback: a marketplace with only inactive ones takes the path
  // below.
  if (const auto account = newest_active_account(db, marketplace_id)) {
    return account_context(keyring, *account);
  }
  // Looking up the code doubles as the check that the marketplace exists. The path above needs
  // none, since its join has already found the marketplace.
  return {std::nullopt, marketplace_id, marketplace_code_for(db, marketplace_id), std::nullopt,
          std::nullopt};
}

marketplaces::MarketplaceAccountContext build_marketplace_context(const database::PoolHandle& db,
                                                                  platform::Keyring& keyring,
                                                                  std::int64_t marketplace_id) {
  // The connection stays borrowed while the keyring is read, because the row lookup and the
  // resolving happen in one call.
  database::PooledConnection connection = db->acquire();
  return build_marketplace_context(*connection, keyring, marketplace_id);
}

std::string marketplace_code_for(SQLite::Database& db, std::int64_t marketplace_id) {
  SQLite::Statement query(db, "SELECT code FROM marketplaces WHERE id = ?1");
  query.bind(1, marketplace_id);
  if (!query.executeStep()) database::throw_row_not_found();
  return query.getColumn(0).getString();
}

}  // namespace kalvento::core::marketplace_accounts
