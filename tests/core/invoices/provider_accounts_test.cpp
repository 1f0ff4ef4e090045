/*
 * Saves invoice provider accounts through the catalog command and checks the places a save
 * touches: the returned account list, the table row and the keyring item. The tests send a record
 * through save or save_error, then look behind the command with SQL and item_of. The typed fixture
 * at the end repeats this on two keyring backends and cuts the keyring off midway, to show that
 * row and item stay in step when the second store fails.
 */
#include "core/invoices/provider_accounts.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/security/credential_store.h"
#include "support/catalog_commands.h"
#include "support/keyring_backends.h"

namespace kalvento::core::invoices {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

constexpr const char* kCredentials = R"({"api_key":"anahtar","api_secret":"gizli"})";

// Inherits the base constructors so that the keyring fixture below can hand in its own keyring,
// while the plain tests use the default one.
class ProviderAccountsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  using CatalogCommandsTest::CatalogCommandsTest;

  // Returns the command's result, the whole account list after the save, so a test can check the
  // masked view without a second call.
  ordered_json save(json record) {
    return ok("save_invoice_provider_account", request(std::move(record)));
  }
  std::string save_error(json record) {
    return error("save_invoice_provider_account", request(std::move(record)));
  }

  // The keyring item of account `id` of the running profile, or none.
  std::optional<std::string> item_of(std::int64_t id) {
    // A KeyringError of whatever cause reads as none. Inside a cut-off an existing item would
    // therefore look absent, so ask for it after the keyring is back.
    try {
      return keyring().get_password({security::kInvoiceProviderCredentialsService,
                                     security::invoice_provider_account_name(profile().code, id)});
    } catch (const platform::KeyringError&) {
      return std::nullopt;
    }
  }
};

TEST_F(ProviderAccountsTest, ChecksTheAccountBeforeWritingAnything) {
  // Complete but for invoice_series, so that the last case fails on that field and not on an
  // earlier one.
  const json efinans_settings = {{"mode", "stub"},
                                 {"base_url", "https://efinans.test"},
                                 {"company_tax_number", "123"},
                                 {"company_title", "Dorvale"}};
  // Each record gets past the checks of the cases it is not about, so its error shows which check
  // came first. Unclosed JSON is reported one column past its end: "{" has one character and fails
  // at column 2, "[1," has three and fails at column 4. Provider codes are case-sensitive, so
  // "Logo" is unknown while "logo" goes on to the credentials check.
  const struct {
    json record;
    const char* error;
  } cases[] = {
      {{{"provider_code", " "}, {"name", "Ana"}, {"is_active", true}},
       "Saglayici kodu bos olamaz."},
      {{{"provider_code", "logo"}, {"name", ""}, {"is_active", true}}, "Hesap adi bos olamaz."},
      {{{"provider_code", "mock_provider"},
        {"name", "A"},
        {"credentials", "{"},
        {"is_active", true}},
       "Credential JSON gecersiz: parse error at line 1, column 2"},
      {{{"provider_code", "mock_provider"},
        {"name", "A"},
        {"settings", "[1,"},
        {"is_active", true}},
       "Ayar JSON gecersiz: parse error at line 1, column 4"},
      {{{"provider_code", "Logo"}, {"name", "A"}, {"is_active", true}},
       "Fatura sağlayıcı desteklenmiyor: Logo"},
      {{{"provider_code", "logo"}, {"name", "A"}, {"is_active", true}},
       "Credential JSON bos olamaz."},
      {{{"provider_code", "logo"},
        {"name", "A"},
        {"credentials", R"({"api_key":"k","api_secret":" "})"},
        {"is_active", true}},
       "Credential JSON.api_secret bos olamaz."},
      {{{"provider_code", "logo"},
        {"name", "A"},
        {"credentials", kCredentials},
        {"is_active", true}},
       "Ayar JSON bos olamaz."},
      {{{"provider_code", "efinans"},
        {"name", "A"},
        {"credentials", kCredentials},
        {"settings", "[]"},
        {"is_active", true}},
       "Ayar JSON nesne olmalı."},
      {{{"provider_code", "efinans"},
        {"name", "A"},
        {"credentials", kCredentials},
        {"settings", efinans_settings.dump()},
        {"is_active", true}},
       "Ayar JSON.invoice_series bos olamaz."},
  };
  // Only the start is compared, since the parser adds its own details after the position.
  for (const auto& c : cases) EXPECT_THAT(save_error(c.record), StartsWith(c.error));
  EXPECT_EQ(row("SELECT COUNT(*) FROM invoice_provider_accounts"), "0");
}

TEST_F(ProviderAccountsTest, SavesListsMaskedAndKeepsStoredCredentialsOnAnUpdate) {
  // An older active account with id 1, so the first save gets id 2 and there is another active row
  // that the save could wrongly switch off.
  exec(
      "INSERT INTO invoice_provider_accounts (id, provider_code, name, is_active, created_at, "
      "updated_at) VALUES (1, 'mock_provider', 'Eski', 1, '2020-01-01T00:00:00+00:00', "
      "'2020-01-01T00:00:00+00:00')");
  // A test provider needs neither credentials nor settings; blank settings are stored as none.
  ordered_json list = save({{"provider_code", " mock_provider "},
                            {"name", " Deneme "},
                            {"settings", "  "},
                            {"is_active", true}});
  // Stops here on a wrong size, because indexing past the end of a non-const JSON array would add
  // nulls instead of failing.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], 2);
  EXPECT_EQ(list[0]["provider_code"], "mock_provider");
  EXPECT_EQ(list[0]["name"], "Deneme");
  EXPECT_EQ(list[0]["credentials_encrypted"], nullptr);
  EXPECT_EQ(list[0]["settings"], nullptr);
  EXPECT_EQ(list[1]["is_active"], 1) << "saving one active account leaves the others active";

  const json logo = {{"provider_code", " logo "},
                     {"name", "Logo"},
                     {"credentials", kCredentials},
                     {"settings", R"({"mode":"stub"})"},
                     {"is_active", false}};
  list = save(logo);
  EXPECT_EQ(list[0]["provider_code"], "logo");
  // The list shows a fixed word in place of the stored reference. The two searches of the dumped
  // list below make sure that neither the key itself nor the reference appears in another field.
  EXPECT_EQ(list[0]["credentials_encrypted"], "keychain");
  EXPECT_EQ(list.dump().find("anahtar"), std::string::npos);
  EXPECT_EQ(list.dump().find("keyring:"), std::string::npos);
  EXPECT_EQ(item_of(3), kCredentials);
  // The row holds a reference built from the profile code and the account id, so the id has to
  // exist before the reference can be written.
  EXPECT_EQ(row("SELECT credentials_encrypted FROM invoice_provider_accounts WHERE id = 3"),
            "keyring:v1:" + security::invoice_provider_account_name(profile().code, 3));

  // An update without credentials keeps the stored ones; with new ones it rewrites the item.
  json update = logo;
  update["id"] = 3;
  // Removes the key altogether, so the request has no credentials field and the stored reference
  // must survive the update.
  update.erase("credentials");
  update["name"] = "Logo Ana";
  list = save(update);
  EXPECT_EQ(list[0]["name"], "Logo Ana");
  EXPECT_EQ(list[0]["credentials_encrypted"], "keychain");
  // The account id is unchanged, so the new credentials land under the same item name and replace
  // the old text.
  update["credentials"] = R"({"api_key":"yeni","api_secret":"gizli"})";
  save(update);
  EXPECT_EQ(item_of(3), R"({"api_key":"yeni","api_secret":"gizli"})");

  // An id without a row is an error, not an insert under that id.
  update["id"] = 99;
  EXPECT_EQ(save_error(update),
            "no rows returned by a query that expected to return at least one row");
}

// The keyring part, on the in-memory keyring and on the desktop's Secret Service.
template <typename Backend>
struct BackendHolder {
  // Sits in the first base class, so it is built before ProviderAccountsTest and destroyed after
  // it. The constructor below depends on this, as it passes the backend's keyring to that second
  // base.
  Backend backend;
};

template <typename Backend>
class ProviderAccountKeyringTest : public BackendHolder<Backend>, public ProviderAccountsTest {
 protected:
  ProviderAccountKeyringTest() : ProviderAccountsTest(this->backend.keyring()) {}

  void SetUp() override { this->backend.require_available(); }

  // GoogleTest calls this even when SetUp skipped the test, hence the early return. Otherwise it
  // deletes the items through the references still in the table; a test that removed a row itself
  // would leave that row's item behind.
  void TearDown() override {
    if (this->IsSkipped()) return;
    for (const std::string& reference :
         this->rows("SELECT credentials_encrypted FROM invoice_provider_accounts WHERE "
                    "credentials_encrypted IS NOT NULL")) {
      security::delete_referenced_secret(this->keyring(),
                                         security::kInvoiceProviderCredentialsService, reference);
    }
  }
};

using Backends = ::testing::Types<kalvento::testing::MemoryKeyringBackend,
                                  kalvento::testing::SecretServiceBackend>;
TYPED_TEST_SUITE(ProviderAccountKeyringTest, Backends, kalvento::testing::KeyringBackendName);

// A save writes to the database and to the keyring, which share no transaction, so a keyring
// failure has to be undone on the database side.
TYPED_TEST(ProviderAccountKeyringTest, AKeyringFailureRemovesANewRowAndLeavesAnUpdatedOneAsItWas) {
  const json logo = {{"provider_code", "logo"},
                     {"name", "Logo"},
                     {"credentials", kCredentials},
                     {"settings", R"({"mode":"stub"})"},
                     {"is_active", true}};
  this->save(logo);
  EXPECT_EQ(this->item_of(1), kCredentials);
  {
    // The keyring fails for as long as this object lives. The block ends before the final checks,
    // which need to read the item again.
    const auto cut = this->backend.cut_off();
    EXPECT_THAT(this->save_error(logo), StartsWith("Credential keychain"));
    json update = logo;
    // The update changes both the name and the credentials, so a half-applied save would show in
    // the row or in the item.
    update["id"] = 1;
    update["name"] = "Değişmedi";
    update["credentials"] = R"({"api_key":"b","api_secret":"c"})";
    EXPECT_THAT(this->save_error(update), StartsWith("Credential keychain"));
  }
  // One row is left: the failed insert is gone and account 1 still has its first name.
  EXPECT_EQ(this->rows("SELECT id, name FROM invoice_provider_accounts"), (Texts{"1|Logo"}));
  EXPECT_EQ(this->item_of(1), kCredentials);
}

}  // namespace
}  // namespace kalvento::core::invoices
