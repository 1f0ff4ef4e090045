/*
 * Holds two keyring backends, one in memory and one on the Secret Service, to the same behaviour
 * through typed tests. Tests get their items from the fixture's item(), which records them so that
 * TearDown can delete what was stored. Failures are compared by their exact text or its beginning,
 * which keyring_error_of takes out of the thrown KeyringError.
 */
#include "platform/keyring.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/keyring_backends.h"

namespace kalvento::platform {
namespace {

using ::testing::StartsWith;

constexpr const char* kNoEntry = "No matching entry found in secure storage";

// An action that does not throw adds a failure and yields an empty text, so the caller's
// comparison fails too. Exceptions of other types pass through to GoogleTest.
std::string keyring_error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const KeyringError& error) {
    return error.what();
  }
  ADD_FAILURE() << "the keyring call did not fail";
  return {};
}

TEST(KeyringItem, RefusesEmptyNamesWithTheAttributeText) {
  EXPECT_EQ(keyring_error_of([] { KeyringItem("", "account"); }),
            "Attribute service is invalid: cannot be empty");
  EXPECT_EQ(keyring_error_of([] { KeyringItem("service", ""); }),
            "Attribute user is invalid: cannot be empty");
  // With both names empty the service is reported, so it is the one checked first.
  EXPECT_EQ(keyring_error_of([] { KeyringItem("", ""); }),
            "Attribute service is invalid: cannot be empty");
}

template <typename Backend>
class KeyringTest : public ::testing::Test {
 protected:
  // Asked here because a skip or fatal failure in SetUp keeps GoogleTest from running the test
  // body.
  void SetUp() override { backend_.require_available(); }

  void TearDown() override {
    for (const auto& item : used_) {
      try {
        // Each deletion has its own try block: an item the test deleted itself, or never stored,
        // throws and must not keep the later ones from being removed.
        keyring().delete_password(item);
      } catch (const KeyringError&) {
      }
    }
  }

  Keyring& keyring() { return *backend_.keyring(); }

  // Returns a copy, because a later call can make used_ reallocate and would leave a reference
  // dangling.
  KeyringItem item(const std::string& service, const std::string& account) {
    used_.emplace_back(service, account);
    return used_.back();
  }

  Backend backend_;
  std::vector<KeyringItem> used_;
};

using Backends = ::testing::Types<testing::MemoryKeyringBackend, testing::SecretServiceBackend>;
TYPED_TEST_SUITE(KeyringTest, Backends, testing::KeyringBackendName);

TYPED_TEST(KeyringTest, KeepsPasswordsExactlyAsGivenAndReplacesThem) {
  const auto item = this->item("com.kalvento.desktop.test", "round-trip");
  for (const std::string password :
       {"plain", "  blanks stay \n", "ünicode şifre €", R"({"api_key":"k","api_secret":"s"})"}) {
    this->keyring().set_password(item, password);
    EXPECT_EQ(this->keyring().get_password(item), password);
  }
  this->keyring().delete_password(item);
  // Deleting is not idempotent: a second deletion fails with the same text as reading a missing
  // item.
  EXPECT_EQ(keyring_error_of([&] { this->keyring().get_password(item); }), kNoEntry);
  EXPECT_EQ(keyring_error_of([&] { this->keyring().delete_password(item); }), kNoEntry);
}

TYPED_TEST(KeyringTest, AddressesAnItemByServiceAndAccountTogether) {
  // Each of the other two items differs from the first in one name only, so a lookup that ignored
  // either name would mix them up.
  const auto first = this->item("com.kalvento.desktop.test-a", "account-1");
  const auto other_service = this->item("com.kalvento.desktop.test-b", "account-1");
  const auto other_account = this->item("com.kalvento.desktop.test-a", "account-2");
  this->keyring().set_password(first, "1");
  this->keyring().set_password(other_service, "2");
  this->keyring().set_password(other_account, "3");

  this->keyring().delete_password(first);
  EXPECT_EQ(keyring_error_of([&] { this->keyring().get_password(first); }), kNoEntry);
  EXPECT_EQ(this->keyring().get_password(other_service), "2");
  EXPECT_EQ(this->keyring().get_password(other_account), "3");
}

TYPED_TEST(KeyringTest, RefusesToReadAPasswordThatIsNotUtf8) {
  const auto item = this->item("com.kalvento.desktop.test", "bytes");
  // Storing takes any of these bytes; the refusal comes on reading. "abc\xc3" ends in a lead byte
  // whose continuation is missing.
  for (const std::string bytes : {"\xff\xfe", "abc\xc3", "\xed\xa0\x80" /* a surrogate */}) {
    this->keyring().set_password(item, bytes);
    EXPECT_EQ(keyring_error_of([&] { this->keyring().get_password(item); }),
              "Data is not UTF-8 encoded");
  }
}

TYPED_TEST(KeyringTest, AnUnreachableKeyringFailsEveryCallWithTheAccessText) {
  const auto item = this->item("com.kalvento.desktop.test", "unreachable");
  // Kept in a local so that it lasts through all the calls below and is destroyed before TearDown
  // deletes the item.
  const auto outage = this->backend_.cut_off();
  const std::vector<std::function<void()>> calls = {
      [&] { this->keyring().get_password(item); },
      [&] { this->keyring().set_password(item, "secret-value"); },
      [&] { this->keyring().delete_password(item); },
  };
  for (const auto& call : calls) {
    const auto text = keyring_error_of(call);
    EXPECT_THAT(text, StartsWith("Couldn't access platform secure storage: "));
    // An error text may end up in logs or on screen, so the password handed to set_password must
    // not appear in it.
    EXPECT_EQ(text.find("secret-value"), std::string::npos);
  }
}

}  // namespace
}  // namespace kalvento::platform
