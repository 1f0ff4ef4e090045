#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace kalvento::core::shared {

// Readers for the fields of a request record: unknown fields are ignored, and an absent field
// and a JSON null mean the same thing.
template <typename T>
std::optional<T> optional_field(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::nullopt;
  // The JSON library would truncate 1.7 to 1 or read true as 1; a record's integer is whole.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (!it->is_number_integer()) {
      throw std::invalid_argument(
          fmt::format("invalid type: {} for field `{}`, expected an integer",
                      it->is_number_float() ? "floating point number" : it->type_name(), key));
    }
    const bool fits = it->is_number_unsigned()
                          ? it->template get<std::uint64_t>() <=
                                static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(it->template get<std::int64_t>());
    if (!fits) {
      throw std::out_of_range(
          fmt::format("number {} out of range for field `{}`", it->dump(), key));
    }
  }
  return it->template get<T>();
}

template <typename T>
T required_field(const nlohmann::json& record, const char* key) {
  auto value = optional_field<T>(record, key);
  if (!value) throw std::invalid_argument(fmt::format("missing field `{}`", key));
  return std::move(*value);
}

// An optional value as the front-end reads it: the value, or null when absent.
template <typename T>
nlohmann::ordered_json optional_json(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace kalvento::core::shared
