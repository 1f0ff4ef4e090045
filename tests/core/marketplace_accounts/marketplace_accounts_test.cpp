/*
 * Tests saving, listing and loading of marketplace accounts through the commands, and where their
 * credentials end up. A new credential text goes to a keyring item while the account row keeps
 * just a reference to it, so many checks read the row first and then follow the reference to the
 * item. Rows inserted directly stand for older data, such as plain JSON credentials or references
 * whose item is gone. The keyring tests at the end run on two backends, cover failed writes and
 * profile deletion, and remove the items they remembered.
 */
#include "core/marketplace_accounts/marketplace_accounts.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/security/credential_store.h"
#include "support/catalog_commands.h"
#include "support/db_rows.h"
#include "support/json_columns.h"
#include "support/keyring_backends.h"
#include "support/user_error_text.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using kalvento::testing::column;
using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// Lies well before the time of any save made in a test, so a row saved by a command sorts as newer
// than one inserted with this default.
constexpr const char* kTime = "2024-01-01T00:00:00+00:00";

// Takes over the base class's constructors so that the typed fixture further down can hand in a
// keyring of its own.
class MarketplaceAccountsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  using CatalogCommandsTest::CatalogCommandsTest;

  // The command answers with the account list as it stands after the save, which the tests use
  // instead of a separate list call.
  ordered_json save(json record) { return ok("save_marketplace_account", request(record)); }
  std::string save_error(json record) { return error("save_marketplace_account", request(record)); }

  // An account row as earlier versions or other profiles may have left it.
  void insert_account(int id, int marketplace_id, const std::string& credentials_sql, int is_active,
                      const std::string& updated_at = kTime) {
    // credentials_sql is placed into the statement as it is, so a caller passes either NULL or a
    // complete literal with its single quotes. This allows blank texts and spaces around a
    // reference.
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, credentials_encrypted, "
        "settings, is_active, created_at, updated_at) VALUES ({}, {}, 'Hesap {}', {}, "
        "'{{\"supplier_id\":\"9\"}}', {}, '{}', '{}')",
        id, marketplace_id, id, credentials_sql, is_active, kTime, updated_at));
  }

  std::string stored_credentials(std::int64_t id) {
    return row(
        fmt::format("SELECT credentials_encrypted FROM marketplace_accounts WHERE id = {}", id));
  }

  // The password of the app-secrets item a stored reference names, or none when it is gone.
  std::optional<std::string> item_of(const std::string& reference) {
    // A stored text that is not a keyring reference, such as plain JSON, names no item and gives
    // none without a lookup.
    const auto name = security::referenced_account_name(reference);
    if (!name) return std::nullopt;
    try {
      return keyring().get_password(platform::KeyringItem(security::kAppSecretsService, *name));
    } catch (const platform::KeyringError& error) {
      // Only a missing entry may count as "gone". Any other keyring failure marks the test as
      // failed, so an unreachable keyring cannot pass for a deleted item.
      EXPECT_TRUE(error.is_no_entry()) << error.what();
      return std::nullopt;
    }
  }
};

TEST_F(MarketplaceAccountsTest, ASaveWithoutIdEditsTheMarketplacesBestAccount) {
  insert_account(1, 1, "NULL", 0, "2025-01-01T00:00:00+00:00");
  insert_account(2, 1, "'{\"api_key\":\"eski\"}'", 1);
  insert_account(3, 2, "NULL", 1);

  // The active account wins over a newer inactive one; its credentials stay, its settings go.
  save({{"marketplace_id", 1}, {"name", "  Trendyol Mağaza\u00a0"}, {"is_active", false}});
  // Absent credentials and absent settings differ: the first keep the stored value, the second
  // clear the column to NULL. The name loses its outer white space, the no-break space U+00A0
  // included.
  EXPECT_EQ(rows("SELECT id, marketplace_id, name, credentials_encrypted, settings, is_active "
                 "FROM marketplace_accounts ORDER BY id"),
            (Texts{"1|1|Hesap 1|NULL|{\"supplier_id\":\"9\"}|0",
                   "2|1|Trendyol Mağaza|{\"api_key\":\"eski\"}|NULL|0",
                   "3|2|Hesap 3|NULL|{\"supplier_id\":\"9\"}|1"}));

  // With no active account the latest change wins: account 2, saved just now.
  save({{"marketplace_id", 1},
        {"name", "Yine"},
        {"credentials", "   "},
        {"settings", nullptr},
        {"is_active", false}});
  // Credentials made of spaces count as not given, so the stored text stays. The first save left
  // account 2 inactive, and its fresh updated_at beats account 1's date in 2025.
  EXPECT_EQ(row("SELECT name, credentials_encrypted FROM marketplace_accounts WHERE id = 2"),
            "Yine|{\"api_key\":\"eski\"}");

  // A marketplace without accounts gets a new one, created and updated at the same time.
  save({{"marketplace_id", 3}, {"name", "Opencart"}, {"settings", " {} "}, {"is_active", false}});
  // The settings text is trimmed before it is stored, and the comparison of the two times yields 1
  // when they are equal.
  EXPECT_EQ(row("SELECT id, credentials_encrypted, settings, created_at = updated_at FROM "
                "marketplace_accounts WHERE marketplace_id = 3"),
            "4|NULL|{}|1");
}

TEST_F(MarketplaceAccountsTest, ActivatingAnAccountLeavesItTheOnlyActiveOneOfItsMarketplace) {
  insert_account(1, 1, "NULL", 1);
  insert_account(2, 1, "NULL", 1);
  insert_account(3, 2, "NULL", 1);

  const ordered_json list =
      save({{"id", 1}, {"marketplace_id", 1}, {"name", "Bir"}, {"is_active", true}});
  // Account 2 loses its active flag to account 1. Account 3 belongs to another marketplace and
  // keeps its own.
  EXPECT_EQ(rows("SELECT id, is_active FROM marketplace_accounts ORDER BY id"),
            (Texts{"1|1", "2|0", "3|1"}));
  // The account that was switched off gets the very time of the save, so the two rows tie in the
  // list.
  EXPECT_EQ(row("SELECT COUNT(DISTINCT updated_at) FROM marketplace_accounts WHERE id IN (1, 2)"),
            "1");
  // Equal times put the higher id first.
  EXPECT_EQ(column(list, "id"), (Texts{"2", "1", "3"}));
  EXPECT_EQ(keys_of(list[0]),
            (Texts{"id", "marketplace_id", "marketplace_name", "marketplace_code", "name",
                   "credentials_encrypted", "settings", "is_active", "created_at", "updated_at"}));
  EXPECT_EQ(list[1]["marketplace_name"], "Trendyol");
  EXPECT_EQ(list[1]["marketplace_code"], "trendyol");
  // The list gives the flag as the number from the database, while a save request takes a boolean
  // only.
  EXPECT_EQ(list[1]["is_active"], 1);

  // Saving one inactive touches no other account.
  save({{"id", 2}, {"marketplace_id", 1}, {"name", "İki"}, {"is_active", false}});
  EXPECT_EQ(rows("SELECT id, is_active FROM marketplace_accounts ORDER BY id"),
            (Texts{"1|1", "2|0", "3|1"}));
}

TEST_F(MarketplaceAccountsTest, TheListTellsUsableCredentialsFromUnreadableReferences) {
  // Gives the reference in account 4 a real item to point at; the item named by account 5 is
  // deliberately not created.
  keyring().set_password(platform::KeyringItem(security::kAppSecretsService, "present"), "{}");
  insert_account(1, 1, "NULL", 1);
  insert_account(2, 1, "' \t '", 0);
  insert_account(3, 1, "'{\"api_key\":\"açık\"}'", 0);
  insert_account(4, 2, "' keyring:v1:present '", 1);
  insert_account(5, 2, "'keyring:v1:missing'", 0);

  const ordered_json list = ok("list_marketplace_accounts", json::object());
  // All five rows share one updated_at, so the id decides, highest first. The active accounts 4
  // and 1 get no preference in the list, unlike in a save without an id.
  EXPECT_EQ(column(list, "id"), (Texts{"5", "4", "3", "2", "1"}));
  // Read in list order: 5 names a missing item, 4 an existing one despite the spaces around it, 3
  // holds plain JSON, and 2 (white space) and 1 (NULL) have no credentials. The column carries one
  // of these labels in place of the stored text.
  EXPECT_EQ(column(list, "credentials_encrypted"),
            (Texts{"legacy-keychain", "local-db", "local-db", "null", "null"}));
  EXPECT_THAT(list.dump(), Not(HasSubstr("açık")));
}

TEST_F(MarketplaceAccountsTest, NamesAndJsonTextsAreCheckedInOrderWithoutQuotingSecrets) {
  struct Case {
    json record;
    std::string text;
  };
  // The first case has a bad name and bad credentials, and the name is reported, so it is checked
  // first. Its name holds just a space and the ideographic space U+3000, both treated as white
  // space. The last case has valid credentials and fails on the settings.
  const std::vector<Case> refused = {
      {{{"name", " \u3000"}, {"credentials", "api_key=GİZLİ-123"}}, "Hesap adi bos olamaz."},
      {{{"credentials", "api_key=GİZLİ-123"}}, "Credential JSON gecersiz: "},
      {{{"credentials", "{\"api_key\":\"GİZLİ-123\""}}, "Credential JSON gecersiz: "},
      {{{"credentials", "{} GİZLİ-123"}}, "Credential JSON gecersiz: "},
      {{{"credentials", "{}"}, {"settings", "{\"base_url\":"}}, "Ayar JSON gecersiz: "},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.record.dump());
    json record = {{"marketplace_id", 1}, {"name", "Hesap"}, {"is_active", true}};
    // Lays the case's fields over a valid record, so nothing but those fields can cause the
    // refusal.
    record.update(c.record);
    const std::string text = save_error(record);
    // Only the start is compared, since the detail after it depends on the JSON error. The next
    // check makes sure this detail does not repeat the input.
    EXPECT_THAT(text, StartsWith(c.text));
    EXPECT_THAT(text, Not(HasSubstr("GİZLİ")));
  }
  // Refused saves leave no row behind, not even an empty account.
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_accounts"), "0");

  // Any JSON value is accepted, not just an object. Without an id the first save creates account 1
  // and the next two edit it, which leaves one row.
  for (const char* accepted : {"null", "123", " [1, \"a\"]\n"}) {
    save(
        {{"marketplace_id", 1}, {"name", "Hesap"}, {"credentials", accepted}, {"is_active", true}});
  }
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_accounts"), "1");
  // The last text wins, trimmed of its leading space and line break but otherwise unchanged, inner
  // space included.
  EXPECT_EQ(item_of(stored_credentials(1)), "[1, \"a\"]");

  // A number is not taken for a boolean; the request is refused while its arguments are being
  // read.
  EXPECT_THAT(error("save_marketplace_account",
                    request({{"marketplace_id", 1}, {"name", "Hesap"}, {"is_active", 1}})),
              HasSubstr("invalid args `request`"));
}

TEST_F(MarketplaceAccountsTest, AnIdThatNamesNoAccountChangesNothing) {
  // Without new credentials the save has to read the stored ones in order to keep them, and that
  // query finds no row for id 9.
  EXPECT_EQ(save_error({{"id", 9}, {"marketplace_id", 1}, {"name", "Yok"}, {"is_active", false}}),
            "no rows returned by a query that expected to return at least one row");
  // With credentials there is nothing to read first: the save answers, and no item is written
  // for an account that does not exist.
  EXPECT_EQ(save({{"id", 9},
                  {"marketplace_id", 1},
                  {"name", "Yok"},
                  {"credentials", "{}"},
                  {"is_active", false}}),
            ordered_json::array());
}

TEST_F(MarketplaceAccountsTest, LoadingAContextNeedsAnAccountButNotAnActiveOne) {
  // The item x does not exist, and loading still succeeds: the context hands back the stored
  // reference without resolving it.
  insert_account(1, 2, "'keyring:v1:x'", 0);
  const MarketplaceAccountContextRow row = load_marketplace_account_context(profile().db, 1);
  EXPECT_EQ(row.account_id, 1);
  EXPECT_EQ(row.marketplace_code, "pazarama");
  EXPECT_EQ(row.marketplace_name, "Pazarama");
  EXPECT_EQ(row.credentials_encrypted, "keyring:v1:x");
  EXPECT_EQ(row.settings, "{\"supplier_id\":\"9\"}");
  EXPECT_EQ(kalvento::testing::user_error_text(
                [&] { load_marketplace_account_context(profile().db, 2); }),
            "Pazaryeri hesabı bulunamadı.");
}

// The keyring part of the accounts, on the in-memory keyring and on the desktop's Secret Service.
template <typename Backend>
struct BackendHolder {
  // Sits in a struct of its own so that it can be the first base class. Bases are constructed in
  // the order listed, so the backend exists before MarketplaceAccountsTest takes its keyring; a
  // member of the fixture would come too late.
  Backend backend;
};

template <typename Backend>
class AccountKeyringTest : public BackendHolder<Backend>, public MarketplaceAccountsTest {
 protected:
  AccountKeyringTest() : MarketplaceAccountsTest(this->backend.keyring()) {}

  void SetUp() override { this->backend.require_available(); }

  // Deletes the remembered items, because those in a desktop keyring outlive the test process. A
  // skipped test has stored nothing and may have no keyring to call.
  void TearDown() override {
    if (this->IsSkipped()) return;
    for (const std::string& reference : references_) {
      security::delete_referenced_secret(keyring(), security::kAppSecretsService, reference);
    }
  }

  // Wrap a reference as soon as it is read, so that its item is removed even when a later
  // assertion ends the test.
  std::string remembered(std::string reference) {
    references_.push_back(reference);
    return reference;
  }

  std::vector<std::string> references_;
};

using Backends = ::testing::Types<kalvento::testing::MemoryKeyringBackend,
                                  kalvento::testing::SecretServiceBackend>;
TYPED_TEST_SUITE(AccountKeyringTest, Backends, kalvento::testing::KeyringBackendName);

TYPED_TEST(AccountKeyringTest, NewCredentialsGoToTheAccountsOwnItemAndCommitWithTheRow) {
  this->save({{"marketplace_id", 1},
              {"name", "Trendyol"},
              {"credentials", "  {\"api_key\":\"k1\"}\n"},
              {"is_active", false}});
  const std::string reference = this->remembered(this->stored_credentials(1));
  // The reference consists of the keyring prefix, the kind of account, the profile and 32 hex
  // digits; "default" stands in the profile's place here.
  EXPECT_THAT(reference, MatchesRegex("keyring:v1:marketplace-account:default:[0-9a-f]{32}"));
  EXPECT_EQ(this->item_of(reference), "{\"api_key\":\"k1\"}");

  // New credentials rewrite the same item; none keep it as it is.
  const ordered_json list = this->save({{"id", 1},
                                        {"marketplace_id", 1},
                                        {"name", "Trendyol"},
                                        {"credentials", "{\"api_key\":\"k2\"}"},
                                        {"is_active", true}});
  EXPECT_EQ(list[0]["credentials_encrypted"], "local-db");
  this->save({{"id", 1}, {"marketplace_id", 1}, {"name", "Trendyol"}, {"is_active", true}});
  // Neither the save with k2 nor the one without credentials changed the reference: new
  // credentials replace the item's content, not its name.
  EXPECT_EQ(this->stored_credentials(1), reference);
  EXPECT_EQ(this->item_of(reference), "{\"api_key\":\"k2\"}");

  // A keyring that cannot be written leaves neither a new row nor a changed one.
  {
    // Cuts the keyring off until the end of the block. The scope has to close before item_of()
    // below reads the item again.
    const auto cut = this->backend.cut_off();
    EXPECT_THAT(this->save_error({{"marketplace_id", 2},
                                  {"name", "Pazarama"},
                                  {"credentials", "{\"api_key\":\"p\"}"},
                                  {"is_active", true}}),
                StartsWith("Credential keychain"));
    EXPECT_THAT(this->save_error({{"id", 1},
                                  {"marketplace_id", 1},
                                  {"name", "Değişmedi"},
                                  {"credentials", "{\"api_key\":\"k3\"}"},
                                  {"is_active", false}}),
                StartsWith("Credential keychain"));
  }
  // Both failed saves left the table alone: no row for marketplace 2, and account 1 still has its
  // old name and is active although the request asked for the opposite.
  EXPECT_EQ(this->rows("SELECT id, name, is_active FROM marketplace_accounts"),
            (Texts{"1|Trendyol|1"}));
  EXPECT_EQ(this->item_of(reference), "{\"api_key\":\"k2\"}");
}

TYPED_TEST(AccountKeyringTest, ProfilesKeepTheirItemsApartAndADeletedProfileTakesItsOwn) {
  this->save({{"marketplace_id", 1},
              {"name", "Ana"},
              {"credentials", "{\"api_key\":\"ana\"}"},
              {"is_active", true}});
  // Has to be read before the switch to the other profile, while row() still looks at the main
  // profile's database.
  const std::string main_reference = this->remembered(this->stored_credentials(1));

  this->ok("create_profile", this->request({{"name", "Şube"}}));
  // From here on a save goes to the second profile's database, so marketplace 1 has no account
  // there and a new one is created.
  this->ok("activate_profile", this->request({{"profile_id", 2}}));
  this->save({{"marketplace_id", 1},
              {"name", "Şube"},
              {"credentials", "{\"api_key\":\"sube\"}"},
              {"is_active", true}});
  // Profiles have folders side by side, named by a short ASCII form of the profile's name: "Şube"
  // becomes sube. Two levels up from the current database file is the folder that holds them.
  const std::filesystem::path branch_db =
      this->db_path().parent_path().parent_path() / "sube" / "dorvale.sqlite";
  const std::string branch_reference = this->remembered(
      db_rows(branch_db, "SELECT credentials_encrypted FROM marketplace_accounts").at(0));
  // Adds a second kind of credential to the profile, stored under another keyring service, so that
  // the deletion has to clear more than marketplace accounts.
  const auto invoice_reference = security::store_invoice_provider_credentials(
      this->keyring(), "sube", 1, std::string("{\"user\":\"fatura\"}"));
  db_exec(
      branch_db,
      fmt::format(
          "INSERT INTO invoice_provider_accounts (id, provider_code, name, credentials_encrypted, "
          "is_active, created_at, updated_at) VALUES (1, 'mock', 'Fatura', '{}', 1, '{}', '{}')",
          *invoice_reference, kTime, kTime));
  EXPECT_THAT(branch_reference, StartsWith("keyring:v1:marketplace-account:sube:"));
  EXPECT_NE(branch_reference, main_reference);
  EXPECT_EQ(this->item_of(branch_reference), "{\"api_key\":\"sube\"}");
  EXPECT_EQ(this->item_of(main_reference), "{\"api_key\":\"ana\"}");

  this->ok("activate_profile", this->request({{"profile_id", 1}}));
  {
    // A deletion that cannot reach the keyring must fail as a whole. Otherwise the profile would
    // be gone while its items stayed behind with nothing left to name them.
    const auto cut = this->backend.cut_off();
    EXPECT_THAT(this->error("delete_profile", this->request({{"profile_id", 2}})),
                StartsWith("Credential keychain'e yazilamadi: "));
  }
  // Both profiles are still listed and the branch's item is untouched, so the deletion can simply
  // be repeated.
  EXPECT_EQ(this->ok("list_membership_profiles", json::object())["profiles"].size(), 2u);
  EXPECT_EQ(this->item_of(branch_reference), "{\"api_key\":\"sube\"}");

  this->ok("delete_profile", this->request({{"profile_id", 2}}));
  // The second attempt removes the branch's item, while the main profile's item for the same
  // marketplace survives.
  EXPECT_EQ(this->item_of(branch_reference), std::nullopt);
  EXPECT_EQ(this->item_of(main_reference), "{\"api_key\":\"ana\"}");
  // An invoice item is named by profile and account id, without random-looking digits, so its name
  // can be written out here instead of being read from the deleted database.
  const platform::KeyringItem invoice_item(security::kInvoiceProviderCredentialsService,
                                           "invoice-provider-account:sube:1");
  EXPECT_THROW(this->keyring().get_password(invoice_item), platform::KeyringError);
}

}  // namespace
}  // namespace kalvento::core::marketplace_accounts
