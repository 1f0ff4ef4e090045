/*
 * Guards the migrations built into the program against edits after they have shipped. One test
 * compares each embedded version, description and digest with a pinned copy kept here, and the
 * other hashes the embedded SQL and compares the result with the embedded digest. Together they
 * tie the SQL text to the pinned digests: a changed text fails the second test, and a digest
 * updated to match it fails the first. A new migration needs a new row at the end of the pinned
 * table.
 */
#include "core/database/embedded_migrations.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvento::core::database {
namespace {

// Holds the expected values of one migration. The views point at string literals, so they stay
// valid for the whole run. The digest is 96 lowercase hex digits, the form that sha384_hex
// produces, because the comparisons are exact text comparisons.
struct PinnedMigration {
  std::int64_t version;
  std::string_view description;
  std::string_view sha384_hex;
};

// Databases record these digests when they apply a migration and refuse to open when a recorded
// text has changed since. A failure here means a shipped migration was edited: restore its text
// and put the change in a new migration instead.
// clang-format off
constexpr PinnedMigration kPinned[] = {
    {1, "initial",
     "47b6c3c51fd9124044c72c25af98fed5a57961894c406a537d8015c30a4ac63ca9cbb2d9cf8ed4aa03c0615919afffa4"},
    {2, "indexes",
     "74609696abbefe98fb705b31bb5c5b14c15a6c79e556f9b69fbe19e232560f3f34a4f6e0a6fa08eb051c525dcf9923e9"},
    {3, "product marketplace syncs",
     "728ddb80d2dc30d0894b4b9f3e92086d7bc30c57e14d6e8fb392b4afe89ff7fc4647ac5be7f2b9d70d01d9a362f52566"},
    {4, "orders invoices",
     "ccf8f6c5c3217bf1ecd55b321ce637fc2bc2167308a67dadee66c430be298cf5cf070cbe16d12f5a3067ff281cb31ec3"},
    {5, "invoice provider accounts",
     "f30d07435f5fd2ea75e10cea9db027e752b9e4c0ac1b03aa34401348cc2d007828cb746b38f690e6b7cb96baa9cf080a"},
    {6, "attribute value mappings",
     "e1c4d71d74974f19c3df07dfb83c392886962c8aee92b1aff99b0b1b643070f3c5b757796f0a8f43056dce2eacfdbee6"},
    {7, "marketplace batch tracking",
     "7ca25ad53e6fce0ac0911a96ba84b8c35ce262f2011a4de72cd7ce0e9349db94f1fbed2be907b830fc3019fe3c313987"},
    {8, "local catalog",
     "80f02517191fb2b38447aa2df3b3eb429374a4629a851dd275c3a139e0667bc245e06265d45d4f44f66d946d8a623dbc"},
    {9, "product option names",
     "ff83264127bb2f6bd41cfc01e079093111a7ba7fcbcfd85e55eef71d062aa5fce7fff100c802a9e4590219ff8740dc90"},
    {10, "app settings",
     "49cbf0ee426f60504fb1b7eeb7080837b09dd973ce0a9ee7332427d47c740f316ace14dbae3e920e835f894a8e5be559"},
    {11, "product marketplace fields",
     "1bb5ecf32551ff99419b790291726fd5c0c3fbd4de5b1aea9a6c46dc64417c23f8a87fb53cb2e104b2dbec447f5e1ac7"},
    {12, "local options",
     "7bcd7266723439c69923ae18baf0cfffdf95b132d9e997fd1e92df86b835fd47f79d05d1ea2865a46f40bc8e6f4e35c9"},
    {13, "seed local options",
     "52e8c3f5bdd8e5ba75b4a097d0b8049676aa63e3abc98083e84e4dbd9577da0f76c6a863c9986957150ddd149cc6fd71"},
    {14, "xml catalog mappings",
     "eb30c18ff842c19e00f325cb41386e6acfae98b0d08dba9b8a9d326f599c10cec98aacdfc3732ffc313ed29e298de3fa"},
    {15, "xml rejected options",
     "d69b37924106f0b4485d4d738fc7baf59acc60037a403f9529ead5924eecc1d5e6d403adb8b0820f72f843e6eff10faf"},
    {16, "xml missing product policy",
     "2b12090627336a1c72d29a8a6fa0e806a7cd367ab65fcca661409e4f912d38ecc92ca601de62b630300cdd066afffe3c"},
    {17, "xml price stock policy",
     "57c3f5ce4a719cd3f0b31c8c58e5aa3b26aad803d18c5234ee6d66d46edb6b6fc0da7000db666a6dc774445990450e8b"},
    {18, "xml price stock schedule",
     "860a3bc11aeeb67d80ffb2b5312962ed18ca7308570c7fd389845cb50f3aae8edafe6aeae4458ee19bb283b6f5f6ff55"},
    {19, "product change job tracking",
     "74934b02b281acd11ace86dce574cd39fa95de6fa724925c0fccf6d82325d06a4f95999993cc71dff9ae447a693efe42"},
    {20, "price stock change history",
     "74380e21d4d70b299e179929de78dc4e8a6e9ae0cda7b9976af49e9d626845fd35f5561270e8062d48e408852db4c5da"},
    {21, "import batch outcome counts",
     "aee7ddc67a6149d515994fb5b48b735ae6076846b95454111144f1737a0d2cad1a3ebcb8ac8dd2635c90c825369eb7ef"},
    {22, "marketplace variant links",
     "29a8ddda1efb65297cf2a944c8b8307fe6822ee4d4231a09848cca9529350eb507acc5fd0d8fab225487e9fdc804cce1"},
    {23, "marketplace live snapshot",
     "81482743bf8e8f2be6c0fed928d62454e6182b522553a66bc2ec559dd5663fcf553222ad999a2a72bdd3482136ef2bda"},
    {24, "product marketplace management",
     "77585ea054a669f34f80817986414e75b4ef760b1ce21f8ec745622651342e4072f8101e50308689d1de90a52209beea"},
};
// clang-format on

std::string sha384_hex(std::string_view text) {
  // The buffer has room for the largest digest OpenSSL makes; for SHA-384 the call sets length to
  // 48, and the loop reads only that many bytes.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // This is an EXPECT because the fatal ASSERT macros can be used only in functions that return
  // void, and this one returns a string.
  EXPECT_EQ(EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha384(), nullptr), 1);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high half of the byte goes first: 0x47 gives 4, then 7. A byte below 0x10 keeps its
    // leading zero, as 0x0b gives 0b, so 48 bytes make 96 digits.
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0f];
  }
  return hex;
}

TEST(EmbeddedMigrations, ShippedVersionsKeepTheirDescriptionsAndDigests) {
  // The loop indexes the pinned table by the embedded count, so a difference in size has to stop
  // the test here, before a read past the end. A 25th migration without its pinned row stops here
  // too.
  ASSERT_EQ(kEmbeddedMigrationCount, std::size(kPinned));
  for (std::size_t i = 0; i < kEmbeddedMigrationCount; ++i) {
    const auto& embedded = kEmbeddedMigrations[i];
    const auto& pinned = kPinned[i];
    // Rows are matched by position, so a changed order fails as well. These checks do not stop the
    // loop, and one run reports each version that differs.
    EXPECT_EQ(embedded.version, pinned.version);
    EXPECT_EQ(embedded.description, pinned.description) << "version " << pinned.version;
    EXPECT_EQ(embedded.sha384_hex, pinned.sha384_hex) << "version " << pinned.version;
  }
}

TEST(EmbeddedMigrations, DigestIsTheDigestOfTheEmbeddedText) {
  // The digest covers each byte of the SQL, so even a changed space or line ending gives a
  // different result.
  for (std::size_t i = 0; i < kEmbeddedMigrationCount; ++i) {
    const auto& embedded = kEmbeddedMigrations[i];
    EXPECT_EQ(sha384_hex(embedded.sql), embedded.sha384_hex) << "version " << embedded.version;
  }
}

}  // namespace
}  // namespace kalvento::core::database
