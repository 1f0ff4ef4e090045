#pragma once

#include <libxml/xmlerror.h>

#include <string>
#include <string_view>

namespace kalvento::core::import {

// The user's words for why the XML parser stopped reading a feed: the detail that follows
// "XML {line}. satırda okunamadı: ". A fault the words below do not name is told by its code, so
// that no text of the parser's own reaches the seller.
std::string xml_error_text(const xmlError& error);

// The feed ended while the element `tag` was still open.
std::string unfinished_element_text(std::string_view tag);

// The feed ended before any element started.
inline constexpr const char* kEmptyDocumentText = "belge boş";

// A byte that the feed's declared encoding cannot decode.
inline constexpr const char* kUndecodableBytesText =
    "bazı baytlar belgenin bildirdiği karakter kodlamasıyla çözülemiyor";

}  // namespace kalvento::core::import
