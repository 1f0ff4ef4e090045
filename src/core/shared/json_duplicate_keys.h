#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::shared {

// A parse callback for nlohmann::json::parse (pass it with std::ref) that refuses a known key
// given twice in one object, where the JSON reader would silently keep the last one. Known keys
// are paths: "token" at the top level, "user/id" inside the object "user", "items/[]/id" inside
// the elements of the array "items". Throws std::invalid_argument "duplicate field `<key>`".
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(std::span<const std::string_view> known_keys);

  bool operator()(int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed);

 private:
  struct Frame {
    std::string path;
    bool is_array = false;
    std::set<std::string> keys;
    std::string pending_key;
  };

  // The path of a value that starts now: the top level, a key's value, or an array element.
  std::string next_path() const;

  std::set<std::string, std::less<>> known_;
  std::vector<Frame> frames_;
};

}  // namespace kalvento::core::shared
