#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

#include "core/import/xml_reader.h"

namespace kalvento::core::import {

// How many product elements of a sample are read to see which values recur: enough for sizes and
// colours to turn up again, few enough to stay quick on any sample.
inline constexpr std::size_t kRecurrenceProducts = 200;

// The fields below the product element (element and attribute paths, as the analyzer names them)
// that show one value in two or more of the sample's first kRecurrenceProducts product elements.
// A size or a colour recurs from product to product; a variant's own stock code or barcode
// stands in one product only. A repetition inside one product element does not count.
std::unordered_set<std::string> fields_recurring_across_products(const FeedSample& sample,
                                                                 const std::string& product_path);

}  // namespace kalvento::core::import
