#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalvento::platform {

// A call from the page that cannot be decoded; the text says why in the user's words and never
// quotes the input. A call that is well-formed but nests too deep still carries its value with
// every part below the limit replaced by null, so that the window can answer it by its id.
class CallJsonError : public std::runtime_error {
 public:
  explicit CallJsonError(const std::string& text, nlohmann::json shallow = nullptr)
      : std::runtime_error(text), shallow_(std::move(shallow)) {}

  const nlohmann::json& shallow() const { return shallow_; }

 private:
  nlohmann::json shallow_;
};

// The deepest nesting of arrays and objects a call may carry. Copying or printing a JSON value
// recurses once per level, so an unbounded depth would let a call overflow the stack.
inline constexpr std::size_t kMaxCallDepth = 64;

// Decodes the JSON text of a call from the page (a request body in browser mode, a bridge message
// in the window). Nesting deeper than kMaxCallDepth, a number out of range and malformed text are
// refused with a CallJsonError. File contents travel as an array of byte values under the key
// "bytes"; such an array becomes a byte string (JSON binary), one byte per element instead of a
// JSON value of sixteen, so an image costs its own size in memory.
nlohmann::json decode_call_json(std::string_view text);

}  // namespace kalvento::platform
