#include "core/security/read_once_keyring.h"

#include <gtest/gtest.h>

#include "support/memory_keyring.h"

namespace kalvento::core::security {
namespace {

const platform::KeyringItem kItem{"servis", "hesap"};

std::string read_error(platform::Keyring& keyring) {
  try {
    keyring.get_password(kItem);
  } catch (const platform::KeyringError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ReadOnceKeyring, AnItemIsReadOnceUntilItIsWrittenThroughIt) {
  testing::MemoryKeyring below;
  below.set_password(kItem, "ilk");
  ReadOnceKeyring keyring(below);
  EXPECT_EQ(keyring.get_password(kItem), "ilk");

  // Once read, the item no longer needs the keyring below.
  below.set_reachable(false);
  EXPECT_EQ(keyring.get_password(kItem), "ilk");
  below.set_reachable(true);

  keyring.set_password(kItem, "ikinci");
  EXPECT_EQ(keyring.get_password(kItem), "ikinci");
  keyring.delete_password(kItem);
  EXPECT_EQ(read_error(keyring), read_error(below));
}

TEST(ReadOnceKeyring, AFailedReadIsAskedAgain) {
  testing::MemoryKeyring below;
  below.set_password(kItem, "parola");
  ReadOnceKeyring keyring(below);
  below.set_reachable(false);
  EXPECT_NE(read_error(keyring), "no error");
  below.set_reachable(true);
  EXPECT_EQ(keyring.get_password(kItem), "parola");
}

}  // namespace
}  // namespace kalvento::core::security
