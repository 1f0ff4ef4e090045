#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/xml_reader.h"
#include "core/import/xml_walk.h"

namespace kalvento::core::import {

struct XmlNodeCandidate {
  std::string path;
  std::int64_t count = 0;                   // elements with this path in the sample
  std::int64_t depth = 0;                   // non-empty path segments
  std::int64_t score = 0;                   // negative for very deep paths
  std::vector<std::string> matched_fields;  // labels of the field groups found under the node
};

struct XmlFieldCandidate {
  std::string path;  // a leaf element or an attribute under the product node
  std::string name;  // the path below the product node ("Fiyat", "Resimler/Resim", "@id")
  std::int64_t repeat_count = 1;  // values at the path in the first product element (at least 1)
  // One of its values stands in two or more product elements of the sample (sizes, colours).
  bool repeats_across_products = false;
};

struct XmlSampleField {
  std::string path;
  std::string name;   // the element's name, or "@" and the attribute's
  std::string value;  // the first value
  std::vector<std::string> values;
  std::int64_t repeat_count = 0;
};

// The guesses about a feed's structure that the feed set-up offers the user.
struct XmlAnalysis {
  std::int64_t sample_bytes = 0;
  std::optional<std::string> suggested_product_node_path;
  std::string suggested_variant_mode = "single";  // "nested", "grouped_rows", "auto", "single"
  std::optional<std::string> suggested_variant_node_path;
  std::int64_t variant_confidence = 0;
  std::int64_t confidence = 0;
  std::vector<XmlNodeCandidate> node_candidates;    // at most 20, best first
  std::vector<XmlFieldCandidate> field_candidates;  // at most 80, by path
  std::vector<XmlSampleField> sample_fields;        // at most 80, in document order

  // How the structure pass ended; not part of the answer.
  std::optional<XmlWalkError> error;  // the sample could not be read to its end
  bool sample_cut = false;            // the sample is only the feed's beginning
};

nlohmann::ordered_json to_json(const XmlAnalysis& analysis);

// Guesses, from a sample, the element that repeats once per product, the variant arrangement
// (nested elements, grouped rows, codes or none), the fields under the product element and the
// values of the first one. Never fails: what the sample shows up to its end, or to the first XML
// error, is used.
class XmlAnalyzer {
 public:
  static XmlAnalysis analyze(const FeedSample& sample);
};

// Why an analysis without any node candidate has none, when the reason is the feed rather than
// its structure: the error that ended the walk ("XML {line}. satırda okunamadı: {detail}"), or
// the cap that cut it ("XML'in ilk 64 MB'ında ürün node adayı bulunamadı.").
std::optional<std::string> analysis_failure(const XmlAnalysis& analysis);

// The product node a run settles on without one of its own: the best candidate. Fails with
// analysis_failure's text, else with `no_candidate_text` (the simulation's
// kNoNodeCandidateText, the import's kImportNoNodeCandidateText).
std::string settle_product_node_path(const XmlAnalysis& analysis,
                                     std::string_view no_candidate_text);

inline constexpr std::string_view kNoNodeCandidateText = "XML içinde ürün node adayı bulunamadı.";
// The import has always written this message without Turkish letters.
inline constexpr std::string_view kImportNoNodeCandidateText =
    "XML icinde urun node adayi bulunamadi.";

}  // namespace kalvento::core::import
