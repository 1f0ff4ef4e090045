#include "platform/call_json.h"

#include <fmt/format.h>

#include <algorithm>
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
constexpr const char* kTooManyValues = "İstek okunamadı: boyutuna göre çok fazla değer taşıyor.";
constexpr int kNumberOverflowError = 406;

// What the decoded values of a call may take in memory, as a multiple of the call's text, and
// the least every call may take whatever its size. A value costs far more than its text (an empty
// string, three characters in an array, takes some seventy bytes; a small record, ten times its
// text), so a large call of many small values is refused before it takes more than this; any
// call the page makes (lists of records, an image's bytes) stays well inside it.
constexpr std::size_t kMemoryPerTextByte = 4;
constexpr std::size_t kLeastMemory = 64 * 1024 * 1024;

// What the allocator adds to every block it hands out.
constexpr std::size_t kBlockOverhead = 16;

std::size_t heap_block(std::size_t bytes) { return bytes + kBlockOverhead; }

// The block a text's characters take when they do not fit inside its string object.
std::size_t outside_chars(const std::string& text) {
  constexpr std::size_t kInlineChars = 15;
  return text.size() > kInlineChars ? heap_block(text.capacity() + 1) : 0;
}

// Builds the value as the library's own reader does, with the differences above.
class CallBuilder : public nlohmann::json_sax<json> {
 public:
  CallBuilder(JsonWalk& walk, std::size_t memory_budget, CallMemoryBudget::Share& shared_memory)
      : walk_(walk), memory_left_(memory_budget), shared_memory_(shared_memory) {}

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
  bool string(string_t& text) override {
    if (skipped_ > 0) return true;
    if (!take_memory(heap_block(sizeof(std::string)) + outside_chars(text))) return false;
    return value(std::move(text));
  }
  bool binary(binary_t& data) override {
    if (!take_memory(heap_block(sizeof(json::binary_t)) + heap_block(data.size()))) return false;
    return value(json::binary(std::move(data)));
  }

  bool start_object(std::size_t) override {
    if (!enter()) return true;
    walk_.start(false);
    if (!spill_bytes() || !take_memory(heap_block(sizeof(json::object_t)))) return false;
    bytes_key_ = false;
    return place(json::object(), &stack_);
  }
  bool key(string_t& name) override {
    if (skipped_ > 0) return true;
    // The member's node in the object, and the copy of its key kept to find it given twice.
    constexpr std::size_t kTreeNode = 32;
    if (!take_memory(heap_block(kTreeNode + sizeof(std::string) + sizeof(json)) +
                     heap_block(kTreeNode + sizeof(std::string)) + 2 * outside_chars(name))) {
      return false;
    }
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
    if (!spill_bytes() || !take_memory(heap_block(sizeof(json::array_t)))) return false;
    return place(json::array(), &stack_);
  }
  bool end_array() override {
    if (leave_skipped()) return true;
    walk_.finish();
    --depth_;
    if (bytes_) {
      json data = json::binary(std::move(*bytes_));
      bytes_.reset();
      return take_memory(heap_block(sizeof(json::binary_t))) && place(std::move(data));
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
    if (!take_memory(1)) return false;
    bytes_->push_back(static_cast<std::uint8_t>(number));
    return true;
  }

  // Refuses the call once its values would take more than its own budget, or more than the calls
  // being decoded at once have left.
  bool take_memory(std::size_t bytes) {
    if (bytes > memory_left_) {
      failure_ = kTooManyValues;
      return false;
    }
    if (!shared_memory_.take(bytes)) {
      failure_ = kCallMemoryFull;
      return false;
    }
    memory_left_ -= bytes;
    return true;
  }

  // A "bytes" array that turns out to hold something other than bytes becomes an ordinary array
  // again, with the bytes read so far as its first elements.
  bool spill_bytes() {
    if (!bytes_) return true;
    const std::vector<std::uint8_t> bytes = std::move(*bytes_);
    bytes_.reset();
    if (!take_memory(heap_block(sizeof(json::array_t))) || !place(json::array(), &stack_)) {
      return false;
    }
    for (const std::uint8_t byte : bytes) {
      if (!place(byte)) return false;
    }
    return true;
  }

  bool value(json item) {
    if (skipped_ > 0) return true;
    if (!spill_bytes()) return false;
    bytes_key_ = false;
    return place(std::move(item));
  }

  // Puts the value where the reader stands, counting the room it takes there; an array or object
  // is then entered, when `entered` is given.
  bool place(json item, std::vector<json*>* entered = nullptr) {
    json* placed = nullptr;
    if (stack_.empty()) {
      root_ = std::move(item);
      placed = &root_;
    } else if (stack_.back()->is_array()) {
      // An element's slot; the room an array keeps for growing is left out, so that a long list
      // of plain numbers is never refused for it.
      if (!take_memory(sizeof(json))) return false;
      stack_.back()->push_back(std::move(item));
      placed = &stack_.back()->back();
    } else {
      *object_element_ = std::move(item);
      placed = object_element_;
    }
    if (entered != nullptr) entered->push_back(placed);
    return true;
  }

  JsonWalk& walk_;
  std::optional<JsonFault> repeated_key_;
  json root_;
  std::vector<json*> stack_;
  json* object_element_ = nullptr;
  std::size_t depth_ = 0;
  std::size_t skipped_ = 0;
  std::size_t memory_left_;
  CallMemoryBudget::Share& shared_memory_;
  bool bytes_key_ = false;
  std::optional<std::vector<std::uint8_t>> bytes_;
  const char* failure_ = nullptr;
};

}  // namespace

json decode_call_json(std::string_view text, CallMemoryBudget& budget) {
  JsonWalk walk(text, JsonKeyCheck::every_key());
  CallMemoryBudget::Share shared_memory(budget);
  CallBuilder builder(walk, std::max(kLeastMemory, kMemoryPerTextByte * text.size()),
                      shared_memory);
  const bool decoded = json::sax_parse(walk.begin(), walk.end(), &builder,
                                       json::input_format_t::json, /*strict=*/true);
  if (!decoded && (builder.failure() == kTooManyValues || builder.failure() == kCallMemoryFull)) {
    throw CallJsonError(builder.failure(), builder.take());
  }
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
