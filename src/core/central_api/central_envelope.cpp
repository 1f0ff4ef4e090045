#include "core/central_api/central_envelope.h"

#include <fmt/format.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::central_api {
namespace {

std::string child_path(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : fmt::format("{}/{}", parent, key);
}

// Follows the parser through nested objects and arrays, remembering the keys of each object.
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(std::span<const std::string_view> known_keys)
      : known_(known_keys.begin(), known_keys.end()) {
    known_.insert("ok");
    known_.insert("error");
  }

  bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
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
        if (!frame.keys.insert(key).second && known_.contains(path)) {
          throw std::invalid_argument(fmt::format("duplicate field `{}`", key));
        }
        frame.pending_key = key;
        break;
      }
      case Event::value:
        break;
    }
    return true;
  }

 private:
  struct Frame {
    std::string path;
    bool is_array = false;
    std::set<std::string> keys;
    std::string pending_key;
  };

  // The path of a value that starts now: the top level, a key's value, or an array element.
  std::string next_path() const {
    if (frames_.empty()) return "";
    const Frame& parent = frames_.back();
    return child_path(parent.path, parent.is_array ? "[]" : parent.pending_key);
  }

  std::set<std::string, std::less<>> known_;
  std::vector<Frame> frames_;
};

}  // namespace

ApiEnvelope parse_envelope(const std::string& body, std::span<const std::string_view> known_keys) {
  DuplicateKeyCheck check(known_keys);
  nlohmann::json parsed = nlohmann::json::parse(body, std::ref(check));
  if (!parsed.is_object()) {
    throw std::invalid_argument(
        fmt::format("invalid type: {}, expected an object", parsed.type_name()));
  }
  ApiEnvelope envelope;
  envelope.ok = shared::required_field<bool>(parsed, "ok");
  envelope.error = shared::optional_field<std::string>(parsed, "error");
  envelope.record = std::move(parsed);
  return envelope;
}

void ensure_ok(const ApiEnvelope& envelope) {
  if (envelope.ok) return;
  throw UserError(envelope.error.value_or("Merkez API işlemi başarısız."));
}

}  // namespace kalvento::core::central_api
