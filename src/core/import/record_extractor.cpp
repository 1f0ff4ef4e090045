/*
 * Builds product records on demand from the events of an XML walk. next_record() drives the walk,
 * which calls the handlers here; they follow the open element in element_ and file its text and
 * attributes under its path, in record_ and, inside a variant, in variant_ too. The closing tag of
 * a product moves its record to the queue that next_record() empties. Values are filed by the
 * current path, so a handler enters an element before anything else and leaves it last.
 */
#include "core/import/record_extractor.h"

#include "core/shared/trim.h"

namespace kalvento::core::import {

XmlRecordExtractor::XmlRecordExtractor(std::unique_ptr<FeedStream> stream,
                                       std::string product_node_path,
                                       std::optional<std::string> variant_node_path)
    : stream_(std::move(stream)),
      product_path_(std::move(product_node_path)),
      variant_path_(std::move(variant_node_path)),
      walk_(*stream_, *this) {
  // Text is asked for only while a product is open: start_element turns it on at the product path,
  // end_element off again.
  walk_.want_text(false);
}

std::optional<XmlRecord> XmlRecordExtractor::next_record() {
  // However many products one step completes, they wait in the queue and come out in feed order;
  // the walk moves on only once it is empty.
  while (completed_.empty() && walk_.advance()) {
  }
  if (completed_.empty()) return std::nullopt;
  XmlRecord record = std::move(completed_.front());
  completed_.pop_front();
  return record;
}

bool XmlRecordExtractor::under_product() const { return element_.below(product_path_); }

void XmlRecordExtractor::start_element(std::string_view name,
                                       std::span<const XmlAttribute> attributes) {
  element_.enter(name);
  element_text_ = false;
  if (element_.text() == product_path_) {
    record_.emplace();
    walk_.want_text(true);
  }
  if (variant_path_ && element_.text() == *variant_path_) variant_.emplace();
  insert_attributes(attributes);
}

// Enters and leaves in one go and starts neither a product nor a variant: a self-closing element
// at the variant path gives its attributes to the product record alone.
void XmlRecordExtractor::empty_element(std::string_view name,
                                       std::span<const XmlAttribute> attributes) {
  element_.enter(name);
  insert_attributes(attributes);
  mark_blank();
  element_.leave();
}

void XmlRecordExtractor::end_element() {
  if (!element_text_) mark_blank();
  // Its parent holds an element, which is enough to say that the parent is written.
  element_text_ = true;
  // The variant is closed before the product, because record_ is moved away below. Where both
  // paths name the same element, the variant still reaches its product.
  if (variant_path_ && element_.text() == *variant_path_ && variant_) {
    // A variant element outside every product is dropped.
    if (record_) record_->add_variant(std::move(*variant_));
    variant_.reset();
  }
  if (element_.text() == product_path_ && record_) {
    completed_.push_back(std::move(*record_));
    record_.reset();
    walk_.want_text(false);
  }
  element_.leave();
}

void XmlRecordExtractor::text(std::string_view text) {
  // Text directly inside the product element belongs to no field.
  if (!under_product() || shared::trim_whitespace(text).empty()) return;
  element_text_ = true;
  if (record_) record_->insert(element_.text(), std::string(text));
  if (variant_) variant_->insert(element_.text(), std::string(text));
}

void XmlRecordExtractor::oversized_text() {
  if (!under_product()) return;
  if (record_) record_->mark_oversized(element_.text());
  if (variant_) variant_->mark_oversized(element_.text());
}

void XmlRecordExtractor::mark_blank() {
  if (!under_product()) return;
  if (record_) record_->mark_blank(element_.text());
  if (variant_) variant_->mark_blank(element_.text());
}

void XmlRecordExtractor::insert_attributes(std::span<const XmlAttribute> attributes) {
  // The product element's own attributes count, unlike its own text. The attribute id of an
  // element at path P is filed as P/@id.
  if (attributes.empty() || !(element_.text() == product_path_ || under_product())) return;
  for (const XmlAttribute& attribute : attributes) {
    const std::string_view value = shared::trim_whitespace(attribute.value);
    if (value.empty()) continue;
    key_.assign(element_.text()).append("/@").append(attribute.name);
    if (record_) record_->insert(key_, std::string(value));
    if (variant_) variant_->insert(key_, std::string(value));
  }
}

}  // namespace kalvento::core::import
