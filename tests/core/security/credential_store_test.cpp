#include "core/security/credential_store.h"

#include <fmt/format.h>
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyring.h"
#include "platform/user_error.h"
#include "support/keyring_backends.h"

namespace kalvento::core::security {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kBunnyReference = "keyring:v1:bunny-storage-access-key";
constexpr const char* kEmptyName =
    "Credential keychain entry olusturulamadi: Attribute user is invalid: cannot be empty";
constexpr const char* kMissingItem =
    "Credential keychain'den okunamadi: No matching entry found in secure storage";

std::string user_error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const UserError& error) {
    return error.what();
  }
  ADD_FAILURE() << "the call did not fail";
  return {};
}

template <typename Backend>
class CredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_.require_available();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    forget_items();
  }

  void TearDown() override {
    if (!this->IsSkipped()) forget_items();
  }

  // The item's password, or none when the keyring has no such item.
  std::optional<std::string> stored(const char* service, const std::string& account) {
    try {
      return backend_.keyring()->get_password(platform::KeyringItem(service, account));
    } catch (const platform::KeyringError& error) {
      EXPECT_STREQ(error.what(), "No matching entry found in secure storage");
      return std::nullopt;
    }
  }

  void forget_items() {
    const std::pair<const char*, std::string> items[] = {
        {kAppSecretsService, kBunnyStorageAccessKeyAccount},
        {kAppSecretsService, kCentralApiTokenAccount},
        {kInvoiceProviderCredentialsService, "invoice-provider-account:shop-a:7"},
        {kInvoiceProviderCredentialsService, "invoice-provider-account:shop-b:7"},
    };
    for (const auto& [service, account] : items) {
      try {
        backend_.keyring()->delete_password(platform::KeyringItem(service, account));
      } catch (const platform::KeyringError&) {
      }
    }
  }

  Backend backend_;
};

using Backends = ::testing::Types<testing::MemoryKeyringBackend, testing::SecretServiceBackend>;
TYPED_TEST_SUITE(CredentialStoreTest, Backends, testing::KeyringBackendName);

TYPED_TEST(CredentialStoreTest, StoresTheTrimmedSecretAndAnswersItsReference) {
  platform::Keyring& keyring = *this->backend_.keyring();
  const struct {
    std::string value;
    std::string kept;
  } cases[] = {
      {"  key-123 \t", "key-123"},
      {"\u00a0key\u3000\n", "key"},
      {"inner  blanks stay", "inner  blanks stay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(store_app_secret(keyring, kBunnyStorageAccessKeyAccount, c.value), kBunnyReference);
    EXPECT_EQ(this->stored(kAppSecretsService, kBunnyStorageAccessKeyAccount), c.kept);
    EXPECT_EQ(resolve_app_secret(keyring, fmt::format(" \n{}  ", kBunnyReference)), c.kept);
    EXPECT_EQ(resolve_credentials(keyring, kBunnyReference), c.kept);
  }
}

TYPED_TEST(CredentialStoreTest, ABlankValueDeletesTheItemAndAnswersNone) {
  platform::Keyring& keyring = *this->backend_.keyring();
  const std::optional<std::string> blanks[] = {std::nullopt, "", "   ", "\t\n\u00a0"};
  for (const auto& blank : blanks) {
    SCOPED_TRACE(blank.value_or("(none)"));
    store_app_secret(keyring, kBunnyStorageAccessKeyAccount, "old-key");
    EXPECT_EQ(store_app_secret(keyring, kBunnyStorageAccessKeyAccount, blank), std::nullopt);
    EXPECT_EQ(this->stored(kAppSecretsService, kBunnyStorageAccessKeyAccount), std::nullopt);
    // Nothing left to delete is no failure either.
    EXPECT_EQ(store_app_secret(keyring, kBunnyStorageAccessKeyAccount, blank), std::nullopt);
  }
}

TYPED_TEST(CredentialStoreTest, TheCentralApiTokenIsWrittenAndClearedUnderItsOwnName) {
  platform::Keyring& keyring = *this->backend_.keyring();
  store_central_api_token(keyring, "  bearer-token ");
  EXPECT_EQ(this->stored(kAppSecretsService, kCentralApiTokenAccount), "bearer-token");
  EXPECT_EQ(resolve_app_secret(keyring, keyring_reference(kCentralApiTokenAccount)),
            "bearer-token");

  store_central_api_token(keyring, std::nullopt);
  EXPECT_EQ(this->stored(kAppSecretsService, kCentralApiTokenAccount), std::nullopt);
  EXPECT_EQ(user_error_of([&] { resolve_app_secret(keyring, "keyring:v1:central-api-token"); }),
            kMissingItem);
}

TYPED_TEST(CredentialStoreTest, InvoiceProviderCredentialsAreKeptPerProfileInTheirOwnService) {
  platform::Keyring& keyring = *this->backend_.keyring();
  const std::string account_a = "invoice-provider-account:shop-a:7";
  const std::string account_b = "invoice-provider-account:shop-b:7";
  EXPECT_EQ(invoice_provider_account_name("shop-a", 7), account_a);

  EXPECT_EQ(store_invoice_provider_credentials(keyring, "shop-a", 7, R"( {"username":"a"} )"),
            "keyring:v1:" + account_a);
  EXPECT_EQ(store_invoice_provider_credentials(keyring, "shop-b", 7, R"({"username":"b"})"),
            "keyring:v1:" + account_b);
  EXPECT_EQ(this->stored(kInvoiceProviderCredentialsService, account_a), R"({"username":"a"})");
  EXPECT_EQ(this->stored(kInvoiceProviderCredentialsService, account_b), R"({"username":"b"})");
  EXPECT_EQ(this->stored(kAppSecretsService, account_a), std::nullopt);

  EXPECT_EQ(store_invoice_provider_credentials(keyring, "shop-a", 7, "  "), std::nullopt);
  EXPECT_EQ(this->stored(kInvoiceProviderCredentialsService, account_a), std::nullopt);
  EXPECT_EQ(this->stored(kInvoiceProviderCredentialsService, account_b), R"({"username":"b"})");
}

TYPED_TEST(CredentialStoreTest, TextsThatAreNotReferencesAreTheSecretItself) {
  platform::Keyring& keyring = *this->backend_.keyring();
  // Not a single keyring call: these must resolve with the keyring out of reach.
  const auto outage = this->backend_.cut_off();
  const struct {
    std::optional<std::string> stored;
    std::optional<std::string> resolved;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {" \t\u3000 ", std::nullopt},
      {" short ", "short"},
      {"keyring:v1", "keyring:v1"},  // 10 bytes: one short of the prefix
      {"KEYRING:v1:bunny-storage-access-key", "KEYRING:v1:bunny-storage-access-key"},
      {"Keyring:V1:x", "Keyring:V1:x"},
      {"x keyring:v1:bunny-storage-access-key", "x keyring:v1:bunny-storage-access-key"},
      {"\n{\"supplier_id\":\"42\",\"api_key\":\"k\"}\t", R"({"supplier_id":"42","api_key":"k"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    EXPECT_EQ(resolve_app_secret(keyring, c.stored), c.resolved);
    EXPECT_EQ(resolve_credentials(keyring, c.stored), c.resolved);
  }
}

TYPED_TEST(CredentialStoreTest, KeyringFailuresCarryTheirTexts) {
  platform::Keyring& keyring = *this->backend_.keyring();
  this->backend_.keyring()->set_password(
      platform::KeyringItem(kAppSecretsService, kCentralApiTokenAccount), "\xff\xfe");
  const struct {
    const char* situation;
    std::function<void()> action;
    std::string text;
  } cases[] = {
      {"reference without a name", [&] { resolve_app_secret(keyring, "keyring:v1:"); }, kEmptyName},
      {"blank-padded reference without a name",
       [&] { resolve_credentials(keyring, "  keyring:v1:  "); }, kEmptyName},
      {"store without a name", [&] { store_app_secret(keyring, "", "secret"); }, kEmptyName},
      {"clear without a name", [&] { store_app_secret(keyring, "", std::nullopt); }, kEmptyName},
      {"missing secret", [&] { resolve_app_secret(keyring, kBunnyReference); }, kMissingItem},
      {"missing credentials",
       [&] { resolve_credentials(keyring, "keyring:v1:marketplace-account:3"); }, kMissingItem},
      {"invoice reference, read from the application secrets",
       [&] {
         store_invoice_provider_credentials(keyring, "shop-a", 7, "{}");
         resolve_credentials(keyring, "keyring:v1:invoice-provider-account:shop-a:7");
       },
       kMissingItem},
      {"not UTF-8", [&] { resolve_app_secret(keyring, "keyring:v1:central-api-token"); },
       "Credential keychain'den okunamadi: Data is not UTF-8 encoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    EXPECT_EQ(user_error_of(c.action), c.text);
  }
}

TYPED_TEST(CredentialStoreTest, AnUnreachableKeyringFailsWritesAndReadsButNotClears) {
  platform::Keyring& keyring = *this->backend_.keyring();
  store_app_secret(keyring, kBunnyStorageAccessKeyAccount, "kept-key");
  {
    const auto outage = this->backend_.cut_off();
    const std::string write_failed =
        "Credential keychain'e yazilamadi: Couldn't access platform secure storage: ";
    const std::string read_failed =
        "Credential keychain'den okunamadi: Couldn't access platform secure storage: ";
    const struct {
      std::function<void()> action;
      std::string prefix;
    } cases[] = {
        {[&] { store_app_secret(keyring, kBunnyStorageAccessKeyAccount, "s3cr3t-value"); },
         write_failed},
        {[&] { store_central_api_token(keyring, "s3cr3t-value"); }, write_failed},
        {[&] { store_invoice_provider_credentials(keyring, "shop-a", 7, "s3cr3t-value"); },
         write_failed},
        {[&] { resolve_app_secret(keyring, kBunnyReference); }, read_failed},
        {[&] { resolve_credentials(keyring, kBunnyReference); }, read_failed},
    };
    for (const auto& c : cases) {
      const auto text = user_error_of(c.action);
      EXPECT_THAT(text, StartsWith(c.prefix));
      EXPECT_THAT(text, Not(HasSubstr("s3cr3t")));
      EXPECT_THAT(text, Not(HasSubstr("kept-key")));
    }
    EXPECT_EQ(store_app_secret(keyring, kBunnyStorageAccessKeyAccount, std::nullopt), std::nullopt);
    EXPECT_NO_THROW(store_central_api_token(keyring, std::nullopt));
  }
  // The failed clear left the item, and the failed write did not replace it.
  EXPECT_EQ(resolve_app_secret(keyring, kBunnyReference), "kept-key");
}

TEST(CredentialStoreOnTheDesktopKeyring, SecretToolReadsWhatTheStoreWrote) {
  testing::require_secret_service();
  if (IsSkipped() || HasFatalFailure()) return;
  platform::SecretServiceKeyring keyring(testing::secret_service_test_options());
  // secret-tool matches on the attributes alone, so the profile code is this process's own.
  const std::string profile_code = fmt::format("tool-check-{}", getpid());
  const std::string account = invoice_provider_account_name(profile_code, 42);
  const std::string credentials = R"({"username":"fatura","password":"gizli şifre"})";
  ASSERT_EQ(store_invoice_provider_credentials(keyring, profile_code, 42, credentials),
            "keyring:v1:" + account);
  const testing::Restorer forget(
      [&] { store_invoice_provider_credentials(keyring, profile_code, 42, std::nullopt); });

  const gchar* argv[] = {
      "secret-tool", "lookup",        "service", kInvoiceProviderCredentialsService,
      "account",     account.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH,
                           nullptr, nullptr, &out, nullptr, &status, &error))
      << error->message;
  const std::string printed = out;
  g_free(out);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr));
  EXPECT_EQ(printed, credentials);
}

}  // namespace
}  // namespace kalvento::core::security
