/*
 * Stores the texts of one product by path and serves them by exact path, by suffix or as JSON.
 * insert, value, repeated and writes all locate a path through find, which scans a small record
 * and uses a hash index for a large one. Fields are only appended, so their positions stay valid
 * in the index and their order remains that of first appearance. Texts that are too long or blank
 * leave just a mark on the record.
 */
#include "core/import/xml_record.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/import/xml_walk.h"
#include "core/shared/ascii_case.h"
#include "core/shared/json_text.h"

namespace kalvento::core::import {
namespace {

using shared::equals_ignoring_ascii_case;

bool has_segment(std::string_view path, std::string_view word) {
  // The 2 is for the slashes on both sides, so a last segment does not count:
  // "/Urun/Varyant/Fiyat" holds "varyant", "/Urun/Varyant" does not.
  if (path.size() < word.size() + 2) return false;
  for (std::size_t at = 0; at + word.size() + 2 <= path.size(); ++at) {
    if (path[at] == '/' && path[at + word.size() + 1] == '/' &&
        equals_ignoring_ascii_case(path.substr(at + 1, word.size()), word)) {
      return true;
    }
  }
  return false;
}

}  // namespace

const std::string* XmlRecord::value(std::string_view path) const {
  const auto* texts = repeated(path);
  return texts != nullptr ? &texts->back() : nullptr;
}

std::size_t XmlRecord::find(std::string_view path) const {
  if (index_.empty()) {
    // Newest first: a product's repeated and variant paths sit at the end.
    for (std::size_t i = fields_.size(); i-- > 0;) {
      if (fields_[i].path == path) return i;
    }
    // One past the last position means absent; insert also uses it as the position of the new
    // field.
    return fields_.size();
  }
  const auto it = index_.find(path);
  return it != index_.end() ? it->second : fields_.size();
}

const std::vector<std::string>* XmlRecord::repeated(std::string_view path) const {
  const std::size_t at = find(path);
  return at < fields_.size() ? &fields_[at].texts : nullptr;
}

void XmlRecord::insert(std::string_view path, std::string text) {
  const std::size_t at = find(path);
  const std::size_t held = at < fields_.size() ? fields_[at].bytes : 0;
  // The bound covers all texts of the path together, and a sum exactly at it is still kept. The
  // check comes before any change, so a refused text leaves the field as it was.
  if (held + text.size() > kMaxFieldBytes) {
    mark_oversized(path);
    return;
  }
  if (at < fields_.size()) {
    fields_[at].bytes += text.size();
    fields_[at].texts.push_back(std::move(text));
    return;
  }
  // Taken before the text is moved from.
  const std::size_t bytes = text.size();
  fields_.push_back(XmlField{std::string(path), {std::move(text)}, bytes});
  // The index stays empty up to 31 fields. The 32nd enters them all at once, and each later field
  // adds itself; one left out would look absent to find and be stored twice.
  if (!index_.empty()) {
    index_.emplace(fields_.back().path, at);
  } else if (fields_.size() == kIndexedFrom) {
    for (std::size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].path, i);
  }
}

void XmlRecord::mark_oversized(std::string_view path) {
  // Only the first path is kept, as oversized_field promises.
  if (!oversized_) oversized_.emplace(path);
}

void XmlRecord::mark_blank(std::string_view path) { blank_paths_.emplace_back(path); }

bool XmlRecord::writes(std::string_view path) const {
  return value(path) != nullptr ||
         std::find(blank_paths_.begin(), blank_paths_.end(), path) != blank_paths_.end();
}

const std::string* XmlRecord::get_by_suffix_excluding(
    std::string_view suffix, std::span<const std::string_view> excluded_segments) const {
  for (const XmlField& field : fields_) {
    const bool excluded =
        std::any_of(excluded_segments.begin(), excluded_segments.end(),
                    [&](std::string_view word) { return has_segment(field.path, word); });
    // Among several matching paths the first wins, but within that path its newest text does.
    if (!excluded && path_ends_with(field.path, suffix)) return &field.texts.back();
  }
  return nullptr;
}

void XmlRecord::append_json(std::string& out) const {
  using shared::append_json_string;
  // A path with the texts "1" and "2" gives "2" under "values" and ["1","2"] under "repeated".
  out += "{\"values\":{";
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_string(out, fields_[i].path);
    out.push_back(':');
    append_json_string(out, fields_[i].texts.back());
  }
  out += "},\"repeated\":{";
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_string(out, fields_[i].path);
    out += ":[";
    for (std::size_t j = 0; j < fields_[i].texts.size(); ++j) {
      if (j > 0) out.push_back(',');
      append_json_string(out, fields_[i].texts[j]);
    }
    out.push_back(']');
  }
  out += "},\"variants\":[";
  for (std::size_t i = 0; i < variants_.size(); ++i) {
    if (i > 0) out.push_back(',');
    // Variants are records themselves, so they nest in the same shape.
    variants_[i].append_json(out);
  }
  out += "]}";
}

std::string XmlRecord::raw_payload_json() const {
  std::string out;
  out.reserve(4096);
  append_json(out);
  return out;
}

std::string oversized_field_text(std::string_view path) {
  return fmt::format("XML alanı {} MB sınırını aşıyor: {}", kMaxFieldBytes / (1024 * 1024), path);
}

bool path_ends_with(std::string_view path, std::string_view suffix) {
  if (suffix.size() > path.size()) return false;
  // From the end: paths that differ mostly differ in their last letters.
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Counting from 1 keeps both subscripts in range, as the suffix is no longer than the path. An
  // empty suffix matches every path. Only A to Z are folded, so the UTF-8 bytes of other letters
  // must be equal.
  for (std::size_t i = 1; i <= suffix.size(); ++i) {
    if (fold(path[path.size() - i]) != fold(suffix[suffix.size() - i])) return false;
  }
  return true;
}

}  // namespace kalvento::core::import
