#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::shared {

// Readers for the fields of a request record: unknown fields are ignored, and an absent field
// and a JSON null mean the same thing.
template <typename T>
std::optional<T> optional_field(const nlohmann::json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::nullopt;
  return it->template get<T>();
}

template <typename T>
T required_field(const nlohmann::json& record, const char* key) {
  auto value = optional_field<T>(record, key);
  if (!value) throw std::invalid_argument(fmt::format("missing field `{}`", key));
  return std::move(*value);
}

}  // namespace kalvento::core::shared
