#include "platform/call_json.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bridge_protocol.h"

namespace kalvento::platform {
namespace {

using nlohmann::json;

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string refusal(const std::string& text) {
  try {
    decode_call_json(text);
  } catch (const CallJsonError& error) {
    return error.what();
  }
  return "<decoded>";
}

// Byte arrays under "bytes" become byte strings; anything else, or a "bytes" array holding
// something other than bytes, decodes exactly as the JSON library reads it.
TEST(CallJsonTest, DecodesAsTheLibraryWithBytesAsAByteString) {
  const std::string plain[] = {
      R"({"request":{"name":"Ürün","ids":[1,2,3],"price":1.5,"on":true,"none":null}})",
      R"({"bytes":[1,256]})",
      R"({"bytes":[1,-1]})",
      R"({"bytes":[1,[2,3],4]})",
      R"({"bytes":[7,{"a":1}]})",
      R"({"bytes":"AAEC"})",
      R"({"list":[0,1,2],"a":{"bytes":{"b":[1]}}})",
      nested_arrays(kMaxCallDepth),
  };
  for (const std::string& text : plain) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decode_call_json(text), json::parse(text));
  }

  const json decoded =
      decode_call_json(R"({"request":{"file_name":"a.png","bytes":[0,128,255],"n":[1]}})");
  ASSERT_TRUE(decoded["request"]["bytes"].is_binary());
  EXPECT_EQ(decoded["request"]["bytes"].get_binary(), (std::vector<std::uint8_t>{0, 128, 255}));
  EXPECT_EQ(decoded["request"]["file_name"], "a.png");
  EXPECT_EQ(decoded["request"]["n"], json::array({1}));
  EXPECT_TRUE(decode_call_json(R"({"bytes":[]})")["bytes"].is_binary());
}

TEST(CallJsonTest, RefusesInTurkishWithoutQuotingTheInput) {
  EXPECT_EQ(refusal(nested_arrays(kMaxCallDepth + 1)),
            "İstek okunamadı: değerler 64 düzeyden derin iç içe.");
  EXPECT_EQ(refusal(R"({"ids":[)" + nested_arrays(300'000) + "]}"),
            "İstek okunamadı: değerler 64 düzeyden derin iç içe.");
  EXPECT_EQ(refusal(R"({"request":{"xml_source_id":1e400}})"),
            "İstek okunamadı: bir sayı izin verilen aralığın dışında.");
  for (const char* text : {"{", "", R"({"a":1} x)", "{'a':1}", "[1,]"}) {
    EXPECT_EQ(refusal(text), "İstek okunamadı: geçerli bir JSON metni değil.") << text;
  }
}

// The JSON library would keep the last value of a key given twice; a call is refused instead,
// wherever the key repeats, with the keys down to it and the reader's text naming the place.
TEST(CallJsonTest, AKeyGivenTwiceAnywhereIsRefusedWithItsPath) {
  try {
    decode_call_json(R"({"request":{"items":[{"a":1},{"a":1,"a":2}]},"a":3})");
    ADD_FAILURE() << "decoded";
  } catch (const CallJsonError& error) {
    EXPECT_STREQ(error.what(), "duplicate field `a` at line 1, column 39");
    EXPECT_EQ(error.repeated_key_path(), (std::vector<std::string>{"request", "items", "[]", "a"}));
  }
  EXPECT_EQ(refusal(R"({"a":{"b":1},"c":{"b":2}})"), "<decoded>");
}

// In the window a call nested too deep is still answered, by the id it carries.
TEST(CallJsonTest, TheWindowAnswersACallNestedTooDeepByItsId) {
  const std::string message =
      R"({"kind":"invoke","id":7,"command":"delete_products","args":{"ids":)" +
      nested_arrays(100'000) + "}}";
  const auto parsed = parse_bridge_message(message);
  const auto* rejected = std::get_if<RejectedMessage>(&parsed);
  ASSERT_NE(rejected, nullptr);
  EXPECT_EQ(rejected->id, 7);
  EXPECT_EQ(rejected->reason, "İstek okunamadı: değerler 64 düzeyden derin iç içe.");
}

}  // namespace
}  // namespace kalvento::platform
