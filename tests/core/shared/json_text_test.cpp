/*
 * Compares append_json_string with the JSON library's own output for quotes, control characters,
 * embedded nulls and broken UTF-8. The library runs with its replace handler, because its default
 * handler throws on invalid UTF-8.
 */
#include "core/shared/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kalvento::core::shared {
namespace {

TEST(AppendJsonString, WritesWhatTheJsonLibraryWrites) {
  const std::string texts[] = {
      "",
      "Işık Tekstil – %100 pamuk",
      "\"tırnak\" \\ ters / eğik",
      std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
      std::string("nul\0ler", 7),
      "\xF0\x9F\x98\x80 emoji",
      "bozuk \xC3 UTF-8 \xFF\xFE son",
      "yarım \xE2\x82",
      "vekil \xED\xA0\x80 kod",
      "uzun \xC0\xAF biçim",
  };
  for (const std::string& text : texts) {
    // The text already in the buffer must survive, since the function appends.
    std::string out = "önce,";
    append_json_string(out, text);
    // The failure message uses the ASCII-only form, where invisible characters show as escapes.
    EXPECT_EQ(out, "önce," + nlohmann::json(text).dump(-1, ' ', false,
                                                       nlohmann::json::error_handler_t::replace))
        << nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace
}  // namespace kalvento::core::shared
