#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/import/xml_record.h"

namespace kalvento::core::import {

// Text that holds U+FFFD: bytes the reader could not decode, as a feed in a single-byte code page
// without an encoding declaration gives them. Such text is never written over stored text nor
// made into a dictionary entry.
bool is_damaged_text(std::string_view text);

// The fields of the record (its variants' included) with damaged text in any of their texts.
std::size_t damaged_field_count(const XmlRecord& record);

// The run's warning about `fields` damaged fields, naming the likely encoding of the feed.
std::string damaged_text_warning(std::size_t fields);

}  // namespace kalvento::core::import
