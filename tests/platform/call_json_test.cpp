#include "platform/call_json.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A call whose request holds `count` elements made by `element` under the key `key`, in an array
// (or, with no key, as the request's own members).
std::string call_of(std::string_view key, std::size_t count,
                    const std::function<std::string(std::size_t)>& element) {
  std::string text = key.empty() ? R"({"request":{)" : fmt::format(R"({{"request":{{"{}":[)", key);
  for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? "," : "") + element(i);
  return text + (key.empty() ? "}}" : "]}}");
}

// Decoding a large call takes at most four times its text in memory: a call of many tiny values,
// which would take twenty times that and more, is refused, and ordinary calls are decoded.
TEST(CallJsonTest, DecodedValuesTakeABoundedMultipleOfTheText) {
  constexpr std::size_t kCount = 5'000'000;
  const auto same = [](const char* element) {
    return [element](std::size_t) { return std::string(element); };
  };
  const struct {
    const char* label;
    std::string text;
    bool decoded;
  } cases[] = {
      {"empty texts", call_of("list", kCount, same(R"("")")), false},
      {"empty arrays", call_of("list", kCount, same("[]")), false},
      {"one-digit numbers", call_of("list", kCount, same("7")), false},
      {"keys of their own",
       call_of("", kCount, [](std::size_t i) { return fmt::format(R"("{}":0)", i); }), false},
      {"an image's bytes", call_of("bytes", kCount, same("255")), true},
      {"product ids",
       call_of("product_ids", kCount / 2,
               [](std::size_t i) { return std::to_string(100'000 + i); }),
       true},
      {"small records",
       call_of("items", kCount / 50,
               [](std::size_t i) { return fmt::format(R"({{"id":{},"on":true}})", i); }),
       true},
      {"long texts",
       call_of("names", kCount / 50, [](std::size_t) { return '"' + std::string(200, 'a') + '"'; }),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t before = heap_in_use();
    try {
      const json value = decode_call_json(c.text);
      EXPECT_TRUE(c.decoded);
      // Small calls may take up to 64 MiB, whatever their text.
      EXPECT_LE(heap_in_use() - before, std::max<std::size_t>(64 << 20, 4 * c.text.size()));
    } catch (const CallJsonError& error) {
      EXPECT_FALSE(c.decoded);
      EXPECT_STREQ(error.what(), "İstek okunamadı: boyutuna göre çok fazla değer taşıyor.");
    }
  }
}

// The calls being decoded at once draw on one budget: a call whose values do not fit in what the
// others left is refused in Turkish, the same call is decoded once they are done, and every call
// gives back what it drew.
TEST(CallJsonTest, CallsDecodedAtOnceShareOneBudget) {
  constexpr std::size_t kMiB = 1024 * 1024;
  const std::string names =
      call_of("names", 4'000, [](std::size_t) { return '"' + std::string(500, 'a') + '"'; });
  const std::string image =
      call_of("bytes", 2 * kMiB, [](std::size_t i) { return std::to_string(i % 256); });
  const struct {
    const char* label;
    const std::string& text;
    std::size_t held_by_others;
    bool decoded;
  } cases[] = {
      {"long texts, alone", names, 0, true},
      {"long texts beside others", names, 7 * kMiB, false},
      {"an image's bytes, alone", image, 0, true},
      {"an image's bytes beside others", image, 7 * kMiB, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CallMemoryBudget budget(8 * kMiB);
    CallMemoryBudget::Share others(budget);
    ASSERT_TRUE(others.take(c.held_by_others));
    try {
      decode_call_json(c.text, budget);
      EXPECT_TRUE(c.decoded);
    } catch (const CallJsonError& error) {
      EXPECT_FALSE(c.decoded);
      EXPECT_STREQ(error.what(),
                   "İstek okunamadı: aynı anda gelen istekler için ayrılan bellek dolu; biraz "
                   "sonra yeniden deneyin.");
    }
    EXPECT_EQ(budget.in_use(), c.held_by_others);
  }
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
