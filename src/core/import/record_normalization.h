#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/field_mappings.h"
#include "core/import/normalized_record.h"
#include "core/import/xml_record.h"

namespace kalvento::core::import {

// A product record in the system's terms, by the source's mappings in their order: each mapping
// takes its path's value (exact path, trimmed; blank is none) or else its trimmed default, and a
// later mapping's value replaces an earlier one's. A mapping to "image_url" on a path the record
// has takes that path's distinct non-blank texts (as written) as image_url to image_url_5 and
// never its default.
NormalizedRecord normalize_record(const XmlRecord& record,
                                  std::span<const FieldMappingRecord> mappings);

// Without a mapped product code, takes one from a typical id element outside variant and option
// elements ("/productId", "/ProductID", "/urunKartiID", "/productCode" and the like); without a
// mapped group code, takes the product code.
void apply_product_identity_defaults(NormalizedRecord& product, const XmlRecord& record);

// For each suffix in order, the first path (document order) ending with it; its value trimmed
// when not blank, else the next suffix's. None when no suffix yields a value.
std::optional<std::string> first_by_suffixes(const XmlRecord& record,
                                             std::span<const std::string_view> suffixes);

// Writes first_by_suffixes' value under `target` when there is one.
void set_from_suffixes(NormalizedRecord& normalized, std::string_view target,
                       const XmlRecord& record, std::span<const std::string_view> suffixes);

// The product images: image_url to image_url_5 in order, each split at "|", "," and ";", pieces
// trimmed, blank and repeated ones dropped. variant_image_url is not one of them.
std::vector<std::string> collect_product_image_urls(const NormalizedRecord& record);

// The product takes the option names (never the values) of its first nested variant, in place of
// its own option fields.
void copy_option_names_to_product(NormalizedRecord& product, const NormalizedRecord& variant);

// The names of the slots that have a value, defaulted "Renk", "Beden", "Seçenek".
std::vector<std::string> option_names_for_rejection(const NormalizedRecord& record);

// Whether the product or one of its variants uses an option whose name, folded for matching, is
// in `rejected` (which holds folded names).
bool has_rejected_option(const NormalizedRecord& product,
                         std::span<const NormalizedRecord> variants,
                         const std::set<std::string, std::less<>>& rejected);

using OptionNameCounts = std::map<std::string, std::int64_t>;
using OptionValueCounts = std::map<std::string, std::map<std::string, std::int64_t>>;

// Counts each slot's (defaulted) option name and its value.
void collect_option_usage(const NormalizedRecord& record, OptionNameCounts& names,
                          OptionValueCounts& values);

}  // namespace kalvento::core::import
