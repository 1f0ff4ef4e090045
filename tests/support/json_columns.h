#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kalvento::testing {

// One member of every record of a JSON list, in list order: texts as they are, other values as
// JSON ("null", "3"), so that an order or a set of rows reads as one comparison.
inline std::vector<std::string> column(const nlohmann::ordered_json& list, const char* key) {
  std::vector<std::string> values;
  for (const auto& record : list) {
    const auto& value = record.at(key);
    values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
  }
  return values;
}

// The member names of a record, in order.
inline std::vector<std::string> keys_of(const nlohmann::ordered_json& record) {
  std::vector<std::string> keys;
  for (const auto& item : record.items()) keys.push_back(item.key());
  return keys;
}

}  // namespace kalvento::testing
