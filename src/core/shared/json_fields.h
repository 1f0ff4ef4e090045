#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kalvento::core::shared {

namespace detail {

inline const char* json_type_name(const nlohmann::json& value) {
  return value.is_number_float() ? "floating point number" : value.type_name();
}

[[noreturn]] inline void wrong_field_type(const nlohmann::json& value, const char* key,
                                          const char* expected) {
  throw std::invalid_argument(fmt::format("invalid type: {} for field `{}`, expected {}",
                                          json_type_name(value), key, expected));
}

}  // namespace detail

// Readers for the fields of a request record: unknown fields are ignored, and an absent field
// and a JSON null mean the same thing. A value of the wrong type is refused with a text that names
// the field and the type expected, never the value itself.

// One value of the field `key` (the field itself, or an element of it when it is a list).
template <typename T>
T field_value(const nlohmann::json& value, const char* key) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) detail::wrong_field_type(value, key, "a string");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) detail::wrong_field_type(value, key, "a boolean");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) detail::wrong_field_type(value, key, "a number");
  } else if constexpr (std::is_integral_v<T>) {
    // The JSON library would truncate 1.7 to 1 or read true as 1; a record's integer is whole.
    if (!value.is_number_integer()) detail::wrong_field_type(value, key, "an integer");
    const bool fits = value.is_number_unsigned()
                          ? value.template get<std::uint64_t>() <=
                                static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(value.template get<std::int64_t>());
    if (!fits) {
      throw std::out_of_range(
          fmt::format("number {} out of range for field `{}`", value.dump(), key));
    }
  }
  return value.template get<T>();
}

template <typename T>
std::optional<T> optional_field(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::nullopt;
  return field_value<T>(*it, key);
}

template <typename T>
T required_field(const nlohmann::json& record, const char* key) {
  auto value = optional_field<T>(record, key);
  if (!value) throw std::invalid_argument(fmt::format("missing field `{}`", key));
  return std::move(*value);
}

// A required list of whole numbers, each element checked as the record's integer field would be.
inline std::vector<std::int64_t> required_integer_list(const nlohmann::json& record,
                                                       const char* key) {
  const auto list = record.find(key);
  if (list == record.end() || list->is_null()) {
    throw std::invalid_argument(fmt::format("missing field `{}`", key));
  }
  if (!list->is_array()) detail::wrong_field_type(*list, key, "a sequence");
  std::vector<std::int64_t> numbers;
  for (const nlohmann::json& element : *list)
    numbers.push_back(field_value<std::int64_t>(element, key));
  return numbers;
}

// An optional value as the front-end reads it: the value, or null when absent.
template <typename T>
nlohmann::ordered_json optional_json(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace kalvento::core::shared
