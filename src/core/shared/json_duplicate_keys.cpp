/*
 * Follows the parser's events with a stack holding one frame per open object or array. A start
 * event pushes a frame with its path, a key event checks that frame's key set, and an end event
 * pops it. The state belongs to one parse: a throw leaves its frames on the stack.
 */
#include "core/shared/json_duplicate_keys.h"

#include <fmt/format.h>

#include <stdexcept>

namespace kalvento::core::shared {
namespace {

std::string child_path(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : fmt::format("{}/{}", parent, key);
}

}  // namespace

DuplicateKeyCheck::DuplicateKeyCheck(std::span<const std::string_view> known_keys)
    : known_(known_keys.begin(), known_keys.end()) {}

bool DuplicateKeyCheck::operator()(int, nlohmann::json::parse_event_t event,
                                   nlohmann::json& parsed) {
  using Event = nlohmann::json::parse_event_t;
  switch (event) {
    case Event::object_start:
    case Event::array_start:
      // next_path runs before the push, while the enclosing container is still on top.
      frames_.push_back({next_path(), event == Event::array_start, {}, {}});
      break;
    case Event::object_end:
    case Event::array_end:
      frames_.pop_back();
      break;
    case Event::key: {
      Frame& frame = frames_.back();
      const std::string key = parsed.get<std::string>();
      const std::string path = child_path(frame.path, key);
      // Inserting comes first so that each key is recorded; a repeated key whose path is not known
      // passes.
      if (!frame.keys.insert(key).second && known_.contains(path)) {
        throw std::invalid_argument(fmt::format("duplicate field `{}`", key));
      }
      // Names the path if this key's value turns out to be an object or array.
      frame.pending_key = key;
      break;
    }
    case Event::value:
      break;
  }
  return true;
}

std::string DuplicateKeyCheck::next_path() const {
  if (frames_.empty()) return "";
  const Frame& parent = frames_.back();
  // For "items" holding objects, the array's path is "items" and each element's is "items/[]", so
  // a key there becomes "items/[]/id".
  return child_path(parent.path, parent.is_array ? "[]" : parent.pending_key);
}

}  // namespace kalvento::core::shared
