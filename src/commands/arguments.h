#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace kalvento {

// How a command's argument key is read. Optional keys read a missing key or a null as absent.
enum class ArgKind { Request, OptionalRequest, Integer, OptionalInteger, Text };

struct ArgSpec {
  const char* key;
  ArgKind kind;
};

// A key whose value cannot be read; the dispatcher names the command around it.
class ArgumentError : public std::runtime_error {
 public:
  ArgumentError(std::string key, const std::string& message)
      : std::runtime_error(message), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// A required key that is absent from the argument object.
class MissingArgument : public std::runtime_error {
 public:
  explicit MissingArgument(std::string key) : std::runtime_error(key), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// Checks one key against its declared kind; throws MissingArgument or ArgumentError.
void check_argument(const nlohmann::json& args, const ArgSpec& spec);

// Readers for command bodies; the keys were checked before the body runs.
std::int64_t integer_arg(const nlohmann::json& args, const char* key);
std::optional<std::int64_t> optional_integer_arg(const nlohmann::json& args, const char* key);
std::string text_arg(const nlohmann::json& args, const char* key);

// Reads `request` into its record type; a record the type cannot take becomes an ArgumentError
// carrying the JSON reader's message.
template <typename T>
T request_arg(const nlohmann::json& args) {
  try {
    return args.at("request").get<T>();
  } catch (const std::exception& error) {
    throw ArgumentError("request", error.what());
  }
}

// Reads an optional `request`: a missing key or a null gives the record with every field absent.
template <typename T>
T optional_request_arg(const nlohmann::json& args) {
  const auto it = args.find("request");
  if (it == args.end() || it->is_null()) return T{};
  return request_arg<T>(args);
}

}  // namespace kalvento
