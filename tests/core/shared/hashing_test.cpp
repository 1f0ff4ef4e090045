#include "core/shared/hashing.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::shared {
namespace {

TEST(Sha256Hex, MatchesTheStandardTestVectorsInLowerCase) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    EXPECT_EQ(sha256_hex(c.input), c.digest);
  }
}

TEST(Sha256Hex, HashesTextAsItsUtf8Bytes) {
  EXPECT_EQ(sha256_hex("Kırmızı Tişört"),
            "922612be1ad071188012b11be76ff20677b97cda823c672485d1ad56a37657fc");
}

}  // namespace
}  // namespace kalvento::core::shared
