#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/element_path.h"
#include "core/import/feed_stream.h"
#include "core/import/xml_record.h"
#include "core/import/xml_walk.h"

namespace kalvento::core::import {

// One streaming walk over a feed that answers its product elements one by one as XmlRecords.
//
// Only what lies inside a product element is kept: the trimmed, non-blank attribute values of the
// product element and its descendants, and each non-blank run of text of a descendant element
// (as the walk delivers it, untrimmed). A field whose text passes kMaxFieldBytes is not kept: the
// record names it as oversized. A self-closing product element yields no record. With a
// variant path, each element at that path inside a product is also collected as a variant record
// of that product; its values are in the product record as well. Paths are compared exactly, as
// given.
//
// Memory holds one product's record, the open elements and one piece of the feed.
class XmlRecordExtractor : private XmlEvents {
 public:
  XmlRecordExtractor(std::unique_ptr<FeedStream> stream, std::string product_node_path,
                     std::optional<std::string> variant_node_path);

  // The next complete product record; none once the feed, or its readable part, is exhausted
  // (an unfinished product is dropped).
  std::optional<XmlRecord> next_record();

  // Set when the walk ended because the feed could not be read further; the records answered
  // before stand.
  const std::optional<XmlWalkError>& error() const { return walk_.error(); }

 private:
  void start_element(std::string_view name, std::span<const XmlAttribute> attributes) override;
  void empty_element(std::string_view name, std::span<const XmlAttribute> attributes) override;
  void end_element() override;
  void text(std::string_view text) override;
  void oversized_text() override;

  bool under_product() const;
  void insert_attributes(std::span<const XmlAttribute> attributes);
  // Notes the innermost open element as written without text.
  void mark_blank();

  std::unique_ptr<FeedStream> stream_;
  const std::string product_path_;
  const std::optional<std::string> variant_path_;
  ElementPath element_;  // the innermost open element
  std::optional<XmlRecord> record_;
  std::optional<XmlRecord> variant_;
  std::deque<XmlRecord> completed_;
  std::string key_;
  bool element_text_ = false;  // the innermost element (or its last child) had text
  XmlWalk walk_;  // last: it reads the stream into the members above
};

}  // namespace kalvento::core::import
