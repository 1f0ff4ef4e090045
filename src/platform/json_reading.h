#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::platform {

// Reading JSON texts from outside: the page's calls, the settings and credentials a user typed,
// a service's answers. The JSON library settles a key given twice by keeping the last value and
// names the line and column only of its own syntax errors; a walk beside the reader refuses the
// repeated key and places every fault it finds in the text the same way.

// What a known key may hold; null is always allowed.
enum class JsonKind { Any, Text, Number };

// A known key is a path: "token" at the top, "user/id" inside the object "user", "items/[]/id"
// inside the elements of the array "items".
struct JsonKeyRule {
  std::string_view path;
  JsonKind kind = JsonKind::Any;
};

// What a walk refuses.
class JsonKeyCheck {
 public:
  // Any value at the top; every key given twice in one object, at any depth.
  static JsonKeyCheck every_key();
  // One object at the top, whose known keys may each appear once and hold their kind; other keys
  // and their values are not looked at.
  static JsonKeyCheck record(std::span<const JsonKeyRule> known);

 private:
  friend class JsonWalk;

  bool every_key_ = false;
  bool object_at_top_ = false;
  std::map<std::string, JsonKind, std::less<>> known_;
};

// A key given twice or a value of the wrong kind, found while reading. The text names the fault
// and where it stands ("duplicate field `id` at line 1, column 17") and never a value of the
// text.
class JsonFault : public std::runtime_error {
 public:
  JsonFault(const std::string& text, std::vector<std::string> path)
      : std::runtime_error(text), path_(std::move(path)) {}

  // The keys from the top of the text down to the faulty key ("[]" for an array element); empty
  // for a fault of the top value itself.
  const std::vector<std::string>& path() const { return path_; }

 private:
  std::vector<std::string> path_;
};

// The characters of a text as the JSON reader takes them, one at a time, noting how far it got.
class TrackedChars {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChars() = default;
  TrackedChars(const char* at, const char** reached) : at_(at), reached_(reached) {}

  reference operator*() const { return *at_; }
  TrackedChars& operator++() {
    *reached_ = ++at_;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChars& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char** reached_ = nullptr;
};

// Follows one reading of `text`: the reader takes its characters from begin()..end() and reports
// its events here; each event answers the fault it meets, or none. It stays where it was made
// while the reader runs.
class JsonWalk {
 public:
  JsonWalk(std::string_view text, JsonKeyCheck check);
  JsonWalk(const JsonWalk&) = delete;
  JsonWalk& operator=(const JsonWalk&) = delete;

  TrackedChars begin() { return {text_.data(), &reached_}; }
  TrackedChars end() { return {text_.data() + text_.size(), &reached_}; }

  std::optional<JsonFault> start(bool is_array);
  void finish();
  std::optional<JsonFault> key(const std::string& name);
  std::optional<JsonFault> value(const nlohmann::json& scalar);

 private:
  struct Frame {
    std::string path;
    bool is_array = false;
    std::set<std::string, std::less<>> keys;
    std::string pending_key;
  };

  // The path of a value that starts now: the top, a key's value, or an array element.
  std::string value_path() const;
  std::vector<std::string> value_keys() const;
  // A value of `type` where the rules want another kind; `end_offset` is where it ends.
  std::optional<JsonFault> check_kind(std::string_view type, std::size_t end_offset) const;
  JsonFault fault(const std::string& what, std::vector<std::string> path, std::size_t offset) const;
  std::size_t offset() const { return static_cast<std::size_t>(reached_ - text_.data()); }

  std::string_view text_;
  const char* reached_;
  JsonKeyCheck check_;
  std::vector<Frame> frames_;
  bool started_ = false;
};

// Reads `text` as one JSON value with nothing but white space after it, checked as `check` says.
// Throws the JSON library's parse error or a JsonFault.
nlohmann::json read_json(std::string_view text, const JsonKeyCheck& check);

}  // namespace kalvento::platform
