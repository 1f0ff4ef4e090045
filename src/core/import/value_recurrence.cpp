/*
 * Walks a feed sample and returns the paths of fields in which some value occurs in more than one
 * product element. Parser events maintain the current path; inside a product, attributes and text
 * go to record(), which compares them with what earlier products held. The collector steers the
 * walk, so bind() must come before the first advance() and take() after the last.
 */
#include "core/import/value_recurrence.h"

#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/import/element_path.h"
#include "core/import/feed_stream.h"
#include "core/import/xml_walk.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

// Bounds on what one walk keeps, whatever the feed: the fields followed and the distinct values
// kept per field. A value is kept as its hash, so long texts cost no more than short ones.
constexpr std::size_t kMaxFollowedFields = 1000;
constexpr std::size_t kMaxValuesPerField = 4096;

class RecurrenceCollector : public XmlEvents {
 public:
  explicit RecurrenceCollector(std::string product_path) : product_path_(std::move(product_path)) {}

  void bind(XmlWalk& walk) {
    walk_ = &walk;
    walk.want_text(false);
  }
  std::unordered_set<std::string> take() { return std::move(recurring_); }

  void start_element(std::string_view name, std::span<const XmlAttribute> attributes) override {
    element_.enter(name);
    if (!inside_ && element_.text() == product_path_) {
      inside_ = true;
      ++product_;
      walk_->want_text(true);
    }
    if (inside_) record_attributes(attributes);
  }
  // Enters and leaves in one event, so an empty element at the product path neither opens a
  // product nor raises the count.
  void empty_element(std::string_view name, std::span<const XmlAttribute> attributes) override {
    element_.enter(name);
    if (inside_) record_attributes(attributes);
    element_.leave();
  }
  // The path is compared before leave() shortens it.
  void end_element() override {
    if (inside_ && element_.text() == product_path_) {
      inside_ = false;
      walk_->want_text(false);
      if (product_ == kRecurrenceProducts) walk_->stop();
    }
    element_.leave();
  }
  void text(std::string_view text) override {
    // Text directly in the product element has a path of equal length and is skipped; only text of
    // elements below it counts.
    if (inside_ && element_.text().size() > product_path_.size()) record(element_.text(), text);
  }

 private:
  // The distinct values of one field, each with the product element it was first seen in.
  struct FieldValues {
    std::unordered_map<std::size_t, std::size_t> first_product;
  };

  void record_attributes(std::span<const XmlAttribute> attributes) {
    for (const XmlAttribute& attribute : attributes) {
      record(element_.text() + "/@" + attribute.name, attribute.value);
    }
  }
  void record(const std::string& path, std::string_view raw) {
    const std::string_view value = shared::trim_whitespace(raw);
    if (value.empty() || recurring_.contains(path)) return;
    auto field = fields_.find(path);
    if (field == fields_.end()) {
      // At the limit new paths are ignored, while those already followed go on collecting.
      if (fields_.size() == kMaxFollowedFields) return;
      field = fields_.emplace(path, FieldValues{}).first;
    }
    auto& seen = field->second.first_product;
    const std::size_t key = std::hash<std::string_view>{}(value);
    const auto found = seen.find(key);
    if (found == seen.end()) {
      // A full field takes no new values, but the ones it holds can still be matched.
      if (seen.size() < kMaxValuesPerField) seen.emplace(key, product_);
    } else if (found->second != product_) {
      // "red" twice in product 1 changes nothing; seen again in product 2, it marks the path. The
      // values can then go, since record() returns early for a marked path.
      recurring_.insert(path);
      seen.clear();
    }
  }

  const std::string product_path_;
  ElementPath element_;
  XmlWalk* walk_ = nullptr;
  bool inside_ = false;
  std::size_t product_ = 0;
  std::unordered_map<std::string, FieldValues> fields_;
  std::unordered_set<std::string> recurring_;
};

}  // namespace

std::unordered_set<std::string> fields_recurring_across_products(const FeedSample& sample,
                                                                 const std::string& product_path) {
  MemoryFeedStream stream(sample.bytes, sample.cut);
  RecurrenceCollector collector(product_path);
  XmlWalk walk(stream, collector);
  collector.bind(walk);
  while (walk.advance()) {
  }
  return collector.take();
}

}  // namespace kalvento::core::import
