/*
 * Checks and reads command arguments held in a JSON object. check_argument tests a key against its
 * declared kind before a command runs, and the readers fetch the value inside the command body.
 * Both go through read_integer for integers, so what passes the check is also what can be read.
 */
#include "commands/arguments.h"

#include <fmt/format.h>

#include <limits>

namespace kalvento {
namespace {

// The JSON library calls every number just "number", which would not explain why 1.5 is refused as
// an integer.
const char* type_name(const nlohmann::json& value) {
  if (value.is_number_float()) return "floating point number";
  return value.type_name();
}

std::int64_t read_integer(const nlohmann::json& value) {
  // Tested first because is_number_integer is also true for unsigned values, and a plain
  // conversion would wrap: 9223372036854775808 is one above the signed maximum and throws here.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw std::out_of_range(fmt::format("number {} out of range for a 64-bit integer", number));
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  throw std::invalid_argument(
      fmt::format("invalid type: {}, expected a 64-bit integer", type_name(value)));
}

void read_value(const nlohmann::json& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Request:
    case ArgKind::OptionalRequest:
      if (!value.is_object()) {
        throw std::invalid_argument(
            fmt::format("invalid type: {}, expected a record", type_name(value)));
      }
      return;
    case ArgKind::Integer:
    case ArgKind::OptionalInteger:
      // The value is discarded; the call matters only for the exception it throws on a bad number.
      read_integer(value);
      return;
    case ArgKind::Text:
      if (!value.is_string()) {
        throw std::invalid_argument(
            fmt::format("invalid type: {}, expected a text", type_name(value)));
      }
      return;
  }
}

bool is_optional(ArgKind kind) {
  return kind == ArgKind::OptionalRequest || kind == ArgKind::OptionalInteger;
}

}  // namespace

// A missing key and a bad value are told apart by exception type. Null counts as absent only for
// optional kinds; for a required integer it goes on to read_value and fails as a null of invalid
// type.
void check_argument(const nlohmann::json& args, const ArgSpec& spec) {
  const auto it = args.find(spec.key);
  if (it == args.end()) {
    if (is_optional(spec.kind)) return;
    throw MissingArgument(spec.key);
  }
  if (it->is_null() && is_optional(spec.kind)) return;
  try {
    read_value(*it, spec.kind);
  } catch (const std::exception& error) {
    // Wraps the reader's message with the key, which the reader does not know.
    throw ArgumentError(spec.key, error.what());
  }
}

std::int64_t integer_arg(const nlohmann::json& args, const char* key) {
  // at throws when the key is missing, so the key must be declared as required in the command's
  // row.
  return read_integer(args.at(key));
}

std::optional<std::int64_t> optional_integer_arg(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  // Missing and null both give nullopt; a value of the wrong type still throws.
  if (it == args.end() || it->is_null()) return std::nullopt;
  return read_integer(*it);
}

std::string text_arg(const nlohmann::json& args, const char* key) {
  return args.at(key).get<std::string>();
}

}  // namespace kalvento
