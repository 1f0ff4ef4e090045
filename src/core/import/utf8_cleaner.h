#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::import {

// Makes a UTF-8 byte stream, piece by piece, acceptable to the XML parser: every maximal invalid
// sequence, every control character XML does not allow (all below U+0020 but tab, line feed and
// carriage return) and the non-characters U+FFFE and U+FFFF become U+FFFD. Line breaks stay where
// they were, so line numbers keep their meaning. A sequence split between two pieces is held back
// until the next one.
class Utf8Cleaner {
 public:
  // The cleaned bytes of `piece` (a view of `piece` itself when nothing had to change). With
  // `last`, a sequence left unfinished at the end becomes U+FFFD too.
  std::string_view clean(std::string_view piece, bool last);

 private:
  std::string held_;
  std::string joined_;
  std::string cleaned_;
};

}  // namespace kalvento::core::import
