/*
 * Searches a feed for the mapped stock path on a stream of its own, so the caller's stream keeps
 * its position.
 */
#include "core/import/feed_wide_fields.h"

#include "core/import/missing_mapped_fields.h"
#include "core/import/record_extractor.h"

namespace kalvento::core::import {

FeedWideFields read_feed_wide_fields(const FeedStream& feed, const std::string& product_node_path,
                                     const std::optional<std::string>& variant_node_path,
                                     std::span<const FieldMappingRecord> mappings) {
  FeedWideFields fields;
  const std::optional<std::string> stock_path = mapped_path(mappings, "stock_quantity");
  // Without a mapping the default of true stands, as it does when a record matches below.
  if (!stock_path) return fields;
  XmlRecordExtractor extractor(feed.from_start(), product_node_path, variant_node_path);
  while (const std::optional<XmlRecord> record = extractor.next_record()) {
    if (writes_path(*record, *stock_path)) return fields;
  }
  // Reached when the extractor runs out of records without a match, which includes a feed that
  // yields none.
  fields.stock_written = false;
  return fields;
}

}  // namespace kalvento::core::import
