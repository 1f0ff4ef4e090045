#pragma once

#include <optional>
#include <span>
#include <string>

#include "core/import/feed_stream.h"
#include "core/import/field_mappings.h"

namespace kalvento::core::import {

// What a feed says as a whole, read before its records are imported.
struct FeedWideFields {
  // Some record of the feed writes the mapped stock element. A record without it then has no
  // stock (0); a feed without it anywhere has renamed it, and the stored stocks stay.
  bool stock_written = true;
};

// Walks the feed from its start, by the product node path and the variant path, until a record
// (its nested variants included) writes the mapped stock path; the walk stops there, so a feed
// whose first record has it costs one record. A feed without a stock mapping is not walked. What
// cannot be read counts as not written.
FeedWideFields read_feed_wide_fields(const FeedStream& feed, const std::string& product_node_path,
                                     const std::optional<std::string>& variant_node_path,
                                     std::span<const FieldMappingRecord> mappings);

}  // namespace kalvento::core::import
