/*
 * Parses a JSON text while a walk beside the parser checks its keys and the kinds of their values.
 * The parser reads through iterators that record how far it has got, and its callback passes each
 * event to the walk. The walk keeps a stack with one frame per open object or array, which tells
 * it the path of the current key or value. A fault is placed by the recorded position and thrown
 * from the callback, which ends the parse at once.
 */
#include "platform/json_reading.h"

#include <fmt/format.h>

#include <algorithm>

namespace kalvento::platform {
namespace {

std::string child_path(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : fmt::format("{}/{}", parent, key);
}

const char* expected_text(JsonKind kind) {
  return kind == JsonKind::Text ? "a string" : "a number";
}

// The type names are the JSON library's: integers and fractions are both "number", while a
// boolean, array or object fits neither Text nor Number.
bool holds(JsonKind kind, std::string_view type) {
  if (type == "null" || kind == JsonKind::Any) return true;
  return type == (kind == JsonKind::Text ? "string" : "number");
}

// The reader takes one character past a number to see where it ends.
bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// "line L, column C" of the place `offset` bytes into `text`, both counted from 1 (columns in
// bytes), as the JSON library counts them in its own errors.
std::string json_position(std::string_view text, std::size_t offset) {
  const std::string_view read = text.substr(0, std::min(offset, text.size()));
  const std::size_t lines = static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
  const std::size_t line_start = read.rfind('\n');
  const std::size_t column =
      line_start == std::string_view::npos ? read.size() : read.size() - line_start - 1;
  return fmt::format("line {}, column {}", lines + 1, column);
}

}  // namespace

JsonKeyCheck JsonKeyCheck::every_key() {
  JsonKeyCheck check;
  check.every_key_ = true;
  return check;
}

JsonKeyCheck JsonKeyCheck::record(std::span<const JsonKeyRule> known) {
  JsonKeyCheck check;
  check.object_at_top_ = true;
  for (const JsonKeyRule& rule : known) check.known_.emplace(rule.path, rule.kind);
  return check;
}

JsonWalk::JsonWalk(std::string_view text, JsonKeyCheck check)
    : text_(text), reached_(text.data()), check_(std::move(check)) {}

// The first event of a text is its top value, which has no key, so it is held only against
// object_at_top_; later containers are checked as the value of their key.
std::optional<JsonFault> JsonWalk::start(bool is_array) {
  const std::string_view type = is_array ? "array" : "object";
  if (!started_) {
    started_ = true;
    if (check_.object_at_top_ && is_array) {
      return fault("invalid type: array, expected an object", {}, offset());
    }
  } else if (auto wrong = check_kind(type, offset())) {
    return wrong;
  }
  // The path is worked out before the push, while the parent is still the last frame.
  frames_.push_back({value_path(), is_array, {}, {}});
  return std::nullopt;
}

void JsonWalk::finish() { frames_.pop_back(); }

std::optional<JsonFault> JsonWalk::key(const std::string& name) {
  Frame& frame = frames_.back();
  // Set before the duplicate test, because value_keys() reads it to name the faulty key, and the
  // value's own event relies on it next.
  frame.pending_key = name;
  const bool checked = check_.every_key_ || check_.known_.contains(child_path(frame.path, name));
  // Names are remembered per frame, so the same key in two elements of an array is no duplicate. A
  // key that is not checked is never inserted.
  if (!checked || frame.keys.insert(name).second) return std::nullopt;
  return fault(fmt::format("duplicate field `{}`", name), value_keys(), offset());
}

std::optional<JsonFault> JsonWalk::value(const nlohmann::json& scalar) {
  std::size_t end = offset();
  // In {"a":12} the reader has taken all 8 characters when it reports 12, so the end steps back to
  // 7, before the brace. A number that ends the text has nothing after it and keeps its offset.
  if (scalar.is_number() && end > 0 && !is_number_char(text_[end - 1])) --end;
  if (!started_) {
    started_ = true;
    if (!check_.object_at_top_) return std::nullopt;
    return fault(fmt::format("invalid type: {}, expected an object", scalar.type_name()), {}, end);
  }
  return check_kind(scalar.type_name(), end);
}

std::optional<JsonFault> JsonWalk::check_kind(std::string_view type, std::size_t end_offset) const {
  // Kinds apply to the fields of objects only; a rule whose path ends in "[]" does not constrain
  // the elements themselves.
  if (frames_.empty() || frames_.back().is_array) return std::nullopt;
  const Frame& frame = frames_.back();
  const auto rule = check_.known_.find(child_path(frame.path, frame.pending_key));
  if (rule == check_.known_.end() || holds(rule->second, type)) return std::nullopt;
  return fault(fmt::format("invalid type: {} for field `{}`, expected {}", type, frame.pending_key,
                           expected_text(rule->second)),
               value_keys(), end_offset);
}

std::string JsonWalk::value_path() const {
  if (frames_.empty()) return "";
  const Frame& parent = frames_.back();
  return child_path(parent.path, parent.is_array ? "[]" : parent.pending_key);
}

// Each frame adds the step it is currently at: inside {"items":[{"id":1}]} at the number, the
// result is "items", "[]", "id".
std::vector<std::string> JsonWalk::value_keys() const {
  std::vector<std::string> keys;
  for (const Frame& frame : frames_) keys.push_back(frame.is_array ? "[]" : frame.pending_key);
  return keys;
}

JsonFault JsonWalk::fault(const std::string& what, std::vector<std::string> path,
                          std::size_t at) const {
  return JsonFault(fmt::format("{} at {}", what, json_position(text_, at)), std::move(path));
}

nlohmann::json read_json(std::string_view text, const JsonKeyCheck& check) {
  using Event = nlohmann::json::parse_event_t;
  JsonWalk walk(text, check);
  const auto follow = [&walk](int, Event event, nlohmann::json& parsed) {
    std::optional<JsonFault> found;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // The parser has no finished value to show when a container opens, so the event itself
        // tells an array from an object.
        found = walk.start(event == Event::array_start);
        break;
      case Event::object_end:
      case Event::array_end:
        walk.finish();
        break;
      case Event::key:
        found = walk.key(parsed.get_ref<const std::string&>());
        break;
      case Event::value:
        found = walk.value(parsed);
        break;
    }
    if (found) throw *found;
    // True keeps the value in the result; false would make the library discard it.
    return true;
  };
  return nlohmann::json::parse(walk.begin(), walk.end(), follow);
}

}  // namespace kalvento::platform
