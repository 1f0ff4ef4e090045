#include "platform/call_json.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json_reading.h"

namespace kalvento::platform {
namespace {

using json = nlohmann::json;

constexpr const char* kMalformed = "İstek okunamadı: geçerli bir JSON metni değil.";
constexpr const char* kNumberOutOfRange =
    "İstek okunamadı: bir sayı izin verilen aralığın dışında.";
constexpr const char* kTooDeep = "İstek okunamadı: değerler 64 düzeyden derin iç içe.";
constexpr int kNumberOverflowError = 406;

// Builds the value as the library's own reader does, with the two differences above.
class CallBuilder : public nlohmann::json_sax<json> {
 public:
  explicit CallBuilder(JsonWalk& walk) : walk_(walk) {}

  json take() { return std::move(root_); }
  // The first key given twice; the rest of the call is still read, its last value kept.
  const std::optional<JsonFault>& repeated_key() const { return repeated_key_; }
  const char* failure() const { return failure_; }

  bool too_deep() const { return failure_ == kTooDeep; }

  bool null() override { return value(nullptr); }
  bool boolean(bool flag) override { return value(flag); }
  bool number_integer(number_integer_t number) override {
    if (bytes_ && number >= 0 && number <= 255) return add_byte(number);
    return value(number);
  }
  bool number_unsigned(number_unsigned_t number) override {
    if (bytes_ && number <= 255) return add_byte(number);
    return value(number);
  }
  bool number_float(number_float_t number, const string_t&) override { return value(number); }
  bool string(string_t& text) override { return value(std::move(text)); }
  bool binary(binary_t& data) override { return value(json::binary(std::move(data))); }

  bool start_object(std::size_t) override {
    if (!enter()) return true;
    walk_.start(false);
    spill_bytes();
    bytes_key_ = false;
    stack_.push_back(place(json::object()));
    return true;
  }
  bool key(string_t& name) override {
    if (skipped_ > 0) return true;
    if (auto repeated = walk_.key(name); repeated && !repeated_key_) repeated_key_ = repeated;
    object_element_ = &(*stack_.back())[name];
    bytes_key_ = name == "bytes";
    return true;
  }
  bool end_object() override {
    if (leave_skipped()) return true;
    walk_.finish();
    stack_.pop_back();
    --depth_;
    return true;
  }

  bool start_array(std::size_t) override {
    if (!enter()) return true;
    walk_.start(true);
    if (bytes_key_ && !stack_.empty() && stack_.back()->is_object()) {
      bytes_key_ = false;
      bytes_.emplace();
      return true;
    }
    spill_bytes();
    stack_.push_back(place(json::array()));
    return true;
  }
  bool end_array() override {
    if (leave_skipped()) return true;
    walk_.finish();
    --depth_;
    if (bytes_) {
      json data = json::binary(std::move(*bytes_));
      bytes_.reset();
      place(std::move(data));
      return true;
    }
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    failure_ = error.id == kNumberOverflowError ? kNumberOutOfRange : kMalformed;
    return false;
  }

 private:
  // Opens an array or object; one nested too deep is only followed to its end and becomes null.
  bool enter() {
    if (skipped_ > 0 || depth_ == kMaxCallDepth) {
      ++skipped_;
      failure_ = kTooDeep;
      return false;
    }
    ++depth_;
    return true;
  }

  bool leave_skipped() {
    if (skipped_ == 0) return false;
    if (--skipped_ == 0) value(nullptr);
    return true;
  }

  bool add_byte(std::uint64_t number) {
    if (skipped_ > 0) return true;
    bytes_->push_back(static_cast<std::uint8_t>(number));
    return true;
  }

  // A "bytes" array that turns out to hold something other than bytes becomes an ordinary array
  // again, with the bytes read so far as its first elements.
  void spill_bytes() {
    if (!bytes_) return;
    json array = json::array();
    for (const std::uint8_t byte : *bytes_) array.push_back(byte);
    bytes_.reset();
    stack_.push_back(place(std::move(array)));
  }

  bool value(json item) {
    if (skipped_ > 0) return true;
    spill_bytes();
    bytes_key_ = false;
    place(std::move(item));
    return true;
  }

  json* place(json item) {
    if (stack_.empty()) {
      root_ = std::move(item);
      return &root_;
    }
    if (stack_.back()->is_array()) {
      stack_.back()->push_back(std::move(item));
      return &stack_.back()->back();
    }
    *object_element_ = std::move(item);
    return object_element_;
  }

  JsonWalk& walk_;
  std::optional<JsonFault> repeated_key_;
  json root_;
  std::vector<json*> stack_;
  json* object_element_ = nullptr;
  std::size_t depth_ = 0;
  std::size_t skipped_ = 0;
  bool bytes_key_ = false;
  std::optional<std::vector<std::uint8_t>> bytes_;
  const char* failure_ = nullptr;
};

}  // namespace

json decode_call_json(std::string_view text) {
  JsonWalk walk(text, JsonKeyCheck::every_key());
  CallBuilder builder(walk);
  const bool decoded = json::sax_parse(walk.begin(), walk.end(), &builder,
                                       json::input_format_t::json, /*strict=*/true);
  if (!decoded) throw CallJsonError(builder.failure() != nullptr ? builder.failure() : kMalformed);
  if (builder.too_deep()) throw CallJsonError(kTooDeep, builder.take());
  if (const auto& repeated = builder.repeated_key()) {
    throw CallJsonError(repeated->what(), builder.take(), repeated->path());
  }
  return builder.take();
}

std::string invalid_argument_text(std::string_view command, std::string_view key,
                                  std::string_view detail) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, detail);
}

}  // namespace kalvento::platform
