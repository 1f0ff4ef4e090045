#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_memory.h"

namespace kalvento::platform {

// A call from the page that cannot be decoded; the text says why and never quotes the input. A
// call that is well-formed but nests too deep or repeats a key still carries its value (every
// part below the depth limit replaced by null, the last value of a repeated key kept), and one
// with too many values what was read of it, so that the window can answer it by its id and
// command.
class CallJsonError : public std::runtime_error {
 public:
  explicit CallJsonError(const std::string& text, nlohmann::json shallow = nullptr,
                         std::vector<std::string> repeated_key_path = {})
      : std::runtime_error(text),
        shallow_(std::move(shallow)),
        repeated_key_path_(std::move(repeated_key_path)) {}

  const nlohmann::json& shallow() const { return shallow_; }
  // For a key given twice in one object: the keys from the top down to it ("[]" for an array
  // element). The text is then the JSON reader's, naming the key and its line and column.
  const std::vector<std::string>& repeated_key_path() const { return repeated_key_path_; }

 private:
  nlohmann::json shallow_;
  std::vector<std::string> repeated_key_path_;
};

// The deepest nesting of arrays and objects a call may carry. Copying or printing a JSON value
// recurses once per level, so an unbounded depth would let a call overflow the stack.
inline constexpr std::size_t kMaxCallDepth = 64;

// Decodes the JSON text of a call from the page (a request body in browser mode, a bridge message
// in the window). Nesting deeper than kMaxCallDepth, a key given twice in one object (at any
// depth), a number out of range, malformed text and values that would take more than four times
// the text in memory (many tiny ones) are refused with a CallJsonError, and so are values that
// would take more than `budget` has left: the values are drawn from it as they are decoded and
// given back once the call is decoded. File contents travel as an array of byte values under the
// key "bytes"; such an array becomes a byte string (JSON binary), one byte per element instead of
// a JSON value of sixteen, so an image costs its own size in memory.
nlohmann::json decode_call_json(std::string_view text,
                                CallMemoryBudget& budget = CallMemoryBudget::shared());

// The IPC layer's own text for an argument whose value cannot be read: it names the argument key,
// the command and the JSON reader's message.
std::string invalid_argument_text(std::string_view command, std::string_view key,
                                  std::string_view detail);

}  // namespace kalvento::platform
