#include "core/shared/json_text.h"

#include <unicode/utf8.h>

#include <array>
#include <nlohmann/json.hpp>

namespace kalvento::core::shared {
namespace {

// The escape of a byte below 0x20, '"' or '\', as nlohmann::json writes it.
void append_escaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
  }
}

// Bytes that cannot be copied as they are: control characters, '"', '\' and the bytes of
// multi-byte sequences, which are checked.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (int c = 0; c < 256; ++c) special[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  return special;
}();

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.push_back('"');
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t run = 0;  // start of the bytes not yet appended
  int32_t at = 0;
  while (at < length) {
    const uint8_t c = bytes[at];
    if (!kSpecial[c]) {
      ++at;
      continue;
    }
    if (c >= 0x80) {
      UChar32 code_point;
      U8_NEXT(bytes, at, length, code_point);
      if (code_point >= 0) continue;
      // The library decides what replaces which bytes of an invalid sequence.
      out.resize(start);
      out += nlohmann::json(std::string(text))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
    }
    out.append(text.data() + run, static_cast<std::size_t>(at - run));
    append_escaped(out, c);
    run = ++at;
  }
  out.append(text.data() + run, static_cast<std::size_t>(at - run));
  out.push_back('"');
}

}  // namespace kalvento::core::shared
