#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvento::core::import {

// One path of a record with every text stored under it.
struct XmlField {
  std::string path;
  std::vector<std::string> texts;  // in document order, never empty; the last is the value
  std::size_t bytes = 0;           // of all the texts
};

// One product element of a feed (or one variant element nested in it): the texts of its
// descendants' elements and attributes by absolute path ("/Urunler/Urun/Fiyat",
// "/Urunler/Urun/@id"), every repetition kept, and the variant elements cut out of it.
//
// Paths keep the document order of their first text, so where several paths qualify for a lookup
// the first in document order wins.
class XmlRecord {
 public:
  const std::vector<XmlField>& fields() const { return fields_; }
  // The path's value (its last text), or null when the record lacks the path.
  const std::string* value(std::string_view path) const;
  // Every text of the path in document order, or null when the record lacks the path.
  const std::vector<std::string>* repeated(std::string_view path) const;
  const std::vector<XmlRecord>& variants() const { return variants_; }

  // Adds `text` as the path's newest value. A path whose texts would pass kMaxFieldBytes
  // together keeps what it has and is marked oversized instead.
  void insert(std::string_view path, std::string text);
  // Notes a text of the path that was too long to keep.
  void mark_oversized(std::string_view path);
  // Notes an element of the path that holds no text (empty, or blanks only): it has no value,
  // but the feed writes it.
  void mark_blank(std::string_view path);
  // Whether the feed writes the path here, with a value or blank.
  bool writes(std::string_view path) const;
  // The first path marked oversized, or null: the record is not whole.
  const std::string* oversized_field() const { return oversized_ ? &*oversized_ : nullptr; }
  void add_variant(XmlRecord variant) { variants_.push_back(std::move(variant)); }

  // The value of the first path (document order) that ends with `suffix` (path_ends_with) and
  // holds none of `excluded_segments` as a whole segment ("/" + word + "/", letters compared
  // ASCII-case-insensitively); null when no path qualifies.
  const std::string* get_by_suffix_excluding(
      std::string_view suffix, std::span<const std::string_view> excluded_segments) const;

  // {"values":{path:text},"repeated":{path:[text]},"variants":[record]} with paths in document
  // order, written compactly with non-ASCII characters as UTF-8.
  std::string raw_payload_json() const;

 private:
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const {
      return std::hash<std::string_view>{}(path);
    }
  };

  // Small records are searched through; a large one gets an index.
  static constexpr std::size_t kIndexedFrom = 32;
  std::size_t find(std::string_view path) const;  // fields_.size() when absent
  void append_json(std::string& out) const;

  std::vector<XmlField> fields_;
  std::unordered_map<std::string, std::size_t, PathHash, std::equal_to<>> index_;
  std::vector<XmlRecord> variants_;
  std::optional<std::string> oversized_;
  std::vector<std::string> blank_paths_;
};

// "XML alanı 1 MB sınırını aşıyor: {path}": why a record with an oversized field is refused.
std::string oversized_field_text(std::string_view path);

// Whether `path` ends with `suffix`, ASCII letters compared without case. A plain text test: the
// suffix "sku" matches a path ending in "stocksku".
bool path_ends_with(std::string_view path, std::string_view suffix);

}  // namespace kalvento::core::import
