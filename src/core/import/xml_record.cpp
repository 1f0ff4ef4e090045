#include "core/import/xml_record.h"

#include <algorithm>

#include "core/shared/ascii_case.h"

namespace kalvento::core::import {
namespace {

using shared::equals_ignoring_ascii_case;

bool has_segment(std::string_view path, std::string_view word) {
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
  if (at < fields_.size()) {
    fields_[at].texts.push_back(std::move(text));
    return;
  }
  fields_.push_back(XmlField{std::string(path), {std::move(text)}});
  if (!index_.empty()) {
    index_.emplace(fields_.back().path, at);
  } else if (fields_.size() == kIndexedFrom) {
    for (std::size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].path, i);
  }
}

const std::string* XmlRecord::get_by_suffix_excluding(
    std::string_view suffix, std::span<const std::string_view> excluded_segments) const {
  for (const XmlField& field : fields_) {
    const bool excluded =
        std::any_of(excluded_segments.begin(), excluded_segments.end(),
                    [&](std::string_view word) { return has_segment(field.path, word); });
    if (!excluded && path_ends_with(field.path, suffix)) return &field.texts.back();
  }
  return nullptr;
}

nlohmann::ordered_json XmlRecord::to_json() const {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  nlohmann::ordered_json repeated = nlohmann::ordered_json::object();
  for (const XmlField& field : fields_) {
    values[field.path] = field.texts.back();
    repeated[field.path] = field.texts;
  }
  nlohmann::ordered_json variants = nlohmann::ordered_json::array();
  for (const XmlRecord& variant : variants_) variants.push_back(variant.to_json());
  return {{"values", std::move(values)},
          {"repeated", std::move(repeated)},
          {"variants", std::move(variants)}};
}

std::string XmlRecord::raw_payload_json() const {
  return to_json().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool path_ends_with(std::string_view path, std::string_view suffix) {
  return suffix.size() <= path.size() &&
         equals_ignoring_ascii_case(path.substr(path.size() - suffix.size()), suffix);
}

}  // namespace kalvento::core::import
