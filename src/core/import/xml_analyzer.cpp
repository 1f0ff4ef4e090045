/*
 * Guesses the layout of an XML product feed from a sample of its bytes. The analysis gathers a
 * tree of element paths, ranks the repeated elements as product nodes, and then reads the same
 * bytes again for the first product's values and the recurring fields. The product node has to be
 * settled first, since the samples, the field candidates and the variant suggestion are all worked
 * out relative to it. One NameNormalizer passes through the scoring steps of a call, so feed names
 * and alias lists are folded alike and each distinct text only once. The remaining functions turn
 * a finished analysis into JSON, a failure text or a product path.
 */
#include "core/import/xml_analyzer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/import/element_path.h"
#include "core/import/value_recurrence.h"
#include "core/import/xml_path_tree.h"
#include "core/shared/identifier_folding.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// Applied after ranking, so the lowest scores are the ones dropped.
constexpr std::size_t kMaxNodeCandidates = 20;
// Caps the sample fields and the field candidates separately; it counts distinct paths, not
// values.
constexpr std::size_t kMaxFields = 80;

struct FieldGroup {
  std::string_view label;
  std::vector<std::string_view> aliases;
};

// Built on the first call and then shared. The order of the groups is the order of the labels in
// matched_fields.
const std::array<FieldGroup, 9>& field_groups() {
  static const std::array<FieldGroup, 9> groups = {{
      {"Ürün adı", {"name", "productname", "product_name", "urunadi", "urun_adi", "title"}},
      {"Fiyat", {"price", "saleprice", "sale_price", "fiyat", "satisfiyati", "kdvlifiyat"}},
      {"Stok", {"stock", "quantity", "qty", "stok", "stokmiktari", "stock_quantity"}},
      {"Barkod", {"barcode", "barkod", "gtin", "ean"}},
      {"SKU", {"sku", "stockcode", "stok_kodu", "stokkodu", "model"}},
      {"Marka", {"brand", "marka", "manufacturer"}},
      {"Kategori", {"category", "categorypath", "kategori", "kategoriadi"}},
      {"Görsel",
       {"image", "imageurl", "img", "resim", "resimurl", "picture", "photo", "foto", "gorsel"}},
      {"Grup kodu", {"groupcode", "group_code", "grupkodu", "parentcode"}},
  }};
  return groups;
}

// Compared as whole names and not passed through the normalizer, so a new entry must already be in
// folded form: "urun", not "Ürün".
constexpr std::string_view kProductWords[] = {"urun",    "item",    "stock",
                                              "product", "variant", "products"};
// Searched for inside field names, so "renk" also finds "AnaRenk".
constexpr std::string_view kOptionWords[] = {
    "color",  "colour",  "renk",    "size",     "beden",    "numara",
    "boy",    "boyut",   "uzunluk", "material", "materyal", "desen",
    "option", "secenek", "varyant", "variant",  "attribute"};
constexpr std::string_view kVariantElementWords[] = {
    "variant", "variants", "varyant",   "varyantlar",   "variation",
    "option",  "options",  "varyasyon", "varyasyonlar", "variations"};
constexpr std::string_view kGroupCodeAliases[] = {"groupcode",   "group_code",     "grupkodu",
                                                  "grup_kodu",   "parentcode",     "parent_code",
                                                  "anaurunkodu", "mainproductcode"};
constexpr std::string_view kVariantCodeAliases[] = {"variantcode",  "variant_code", "varyantkodu",
                                                    "varyant_kodu", "barcode",      "barkod",
                                                    "sku",          "stokkodu"};
constexpr std::string_view kPriceStockAliases[] = {"price", "saleprice", "fiyat", "stock",
                                                   "stok",  "quantity",  "qty"};

// Names, aliases and paths are compared lower-cased, Turkish letters folded, letters and digits
// only: "product_name" and "ProductName" are both "productname", "Ürün_Adı" is "urunadi".
class NameNormalizer {
 public:
  // Returns a reference into the cache. Inserting into an unordered_map does not move its
  // elements, so a caller may keep one result while it normalises further words, as contains_any
  // does.
  const std::string& operator()(std::string_view text) {
    const auto found = cache_.find(text);
    if (found != cache_.end()) return found->second;
    // Lower-casing comes first, so the pairs below need only the small Turkish letters.
    std::string folded = shared::default_lowercase(text);
    for (const auto& [from, to] :
         {std::pair{"ı", "i"}, {"ğ", "g"}, {"ü", "u"}, {"ş", "s"}, {"ö", "o"}, {"ç", "c"}}) {
      shared::replace_all(folded, from, to);
    }
    // Drops separators, slashes and the bytes of every remaining non-ASCII letter. A text with no
    // ASCII letter or digit left becomes empty.
    std::erase_if(folded, [](char c) {
      return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    });
    return cache_.emplace(std::string(text), std::move(folded)).first->second;
  }

 private:
  // The standard gives a string and a string_view of the same text equal hashes. With equal_to<>
  // this lets find() take the view without building a string for each lookup.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> cache_;
};

// A substring test: "SalePriceTL" becomes "salepricetl" and matches the alias "sale_price". The
// words are normalised here, but `text` must already be.
bool contains_any(std::string_view text, std::span<const std::string_view> words,
                  NameNormalizer& normalize) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return text.find(normalize(word)) != std::string_view::npos;
  });
}

// Whether any field's normalised path or name contains one of the aliases.
bool has_alias(const std::vector<XmlPathTree::Field>& fields,
               std::span<const std::string_view> aliases, NameNormalizer& normalize) {
  // The path is tried besides the name, so an alias in the name of an enclosing element counts
  // too.
  return std::any_of(fields.begin(), fields.end(), [&](const XmlPathTree::Field& field) {
    return contains_any(normalize(field.path), aliases, normalize) ||
           contains_any(normalize(field.name), aliases, normalize);
  });
}

// A field counts once however many option words its name holds: "boyut" contains both "boy" and
// "boyut" but adds one.
std::int64_t option_field_count(const std::vector<XmlPathTree::Field>& fields,
                                NameNormalizer& normalize) {
  return std::count_if(fields.begin(), fields.end(), [&](const XmlPathTree::Field& field) {
    return contains_any(normalize(field.name), kOptionWords, normalize);
  });
}

// Each label appears at most once, but one field can match several groups: "StockCode" contains
// "stock" and "stockcode", so it yields both "Stok" and "SKU".
std::vector<std::string> matched_groups(const std::vector<XmlPathTree::Field>& fields,
                                        NameNormalizer& normalize) {
  std::vector<std::string> labels;
  for (const FieldGroup& group : field_groups()) {
    const bool matched = std::any_of(fields.begin(), fields.end(), [&](const auto& field) {
      return contains_any(normalize(field.name), group.aliases, normalize);
    });
    if (matched) labels.emplace_back(group.label);
  }
  return labels;
}

// A node candidate with the path tree's node it stands for.
struct RankedNode {
  // Kept beside the candidate because fields_below and is_below need the index, and it stays
  // usable after the candidate has been moved out.
  std::size_t node = 0;
  XmlNodeCandidate candidate;
};

std::vector<RankedNode> node_candidates(const XmlPathTree& tree, NameNormalizer& normalize) {
  std::vector<RankedNode> ranked;
  const auto& nodes = tree.nodes();
  for (std::size_t id = 1; id < nodes.size(); ++id) {
    const XmlPathTree::Node& node = nodes[id];
    // An element seen once shows no repetition, and depth 1 is the document element, of which XML
    // allows only one.
    if (node.count < 2 || node.depth < 2) continue;
    XmlNodeCandidate candidate{tree.path(id), node.count, node.depth, 0,
                               matched_groups(tree.fields_below(id), normalize)};
    // The count is capped so that frequency cannot drown the field matches. 5000 elements without
    // a matched group score 100, while 40 elements with four groups score 40 + 100 = 140.
    candidate.score = std::min<std::int64_t>(node.count, 100) +
                      25 * static_cast<std::int64_t>(candidate.matched_fields.size());
    const std::string& own_name = normalize(node.name);
    if (std::find(std::begin(kProductWords), std::end(kProductWords), own_name) !=
        std::end(kProductWords)) {
      candidate.score += 35;
    }
    // The penalty starts at 6 points and grows by 6 a level: depth 7 gives 36 - 42 = -6, depth 9
    // gives -18. The total can fall below zero.
    if (node.depth >= 7) candidate.score += 36 - 6 * node.depth;
    ranked.push_back({id, std::move(candidate)});
  }
  // Ties go to the more frequent, then the shallower node. The path comes last so that the order
  // does not depend on std::sort, which is not stable.
  std::sort(ranked.begin(), ranked.end(), [](const RankedNode& x, const RankedNode& y) {
    const XmlNodeCandidate& a = x.candidate;
    const XmlNodeCandidate& b = y.candidate;
    if (a.score != b.score) return a.score > b.score;
    if (a.count != b.count) return a.count > b.count;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.path < b.path;
  });
  if (ranked.size() > kMaxNodeCandidates) ranked.resize(kMaxNodeCandidates);
  return ranked;
}

// The values of the first product element, by path in document order.
class SampleCollector : public XmlEvents {
 public:
  explicit SampleCollector(std::string product_path) : product_path_(std::move(product_path)) {}

  // Must be called before the walk advances, because start_element and end_element use walk_. The
  // walk's constructor already needs the collector, so the link back can only be made afterwards.
  void bind(XmlWalk& walk) {
    walk_ = &walk;
    walk.want_text(false);
  }
  // Moves the samples out, so call it once, after the walk has ended.
  std::vector<XmlSampleField> take() { return std::move(samples_); }

  void start_element(std::string_view name, std::span<const XmlAttribute> attributes) override {
    // The path must include the new element before it is compared or used for its attributes.
    element_.enter(name);
    if (!started_ && element_.text() == product_path_) {
      started_ = true;
      walk_->want_text(true);
    }
    if (started_) record_attributes(attributes);
  }
  void empty_element(std::string_view name, std::span<const XmlAttribute> attributes) override {
    element_.enter(name);
    if (started_ || element_.text() == product_path_) record_attributes(attributes);
    // The element is entered and left within this one call, which keeps the path in step with the
    // walk.
    element_.leave();
  }
  void end_element() override {
    // Checked before leave(), while the path still names the closing element. Stopping here spares
    // parsing the rest of the sample.
    if (started_ && element_.text() == product_path_) walk_->stop();
    element_.leave();
  }
  void text(std::string_view text) override {
    if (started_ && element_.below(product_path_)) {
      const std::string& path = element_.text();
      const std::size_t slash = path.rfind('/');
      record(path, path.substr(slash + 1), text);
    }
  }

 private:
  void record_attributes(std::span<const XmlAttribute> attributes) {
    for (const XmlAttribute& attribute : attributes) {
      record(element_.text() + "/@" + attribute.name, "@" + attribute.name, attribute.value);
    }
  }
  // Blank values are skipped and do not count as repeats: two image links and one blank element
  // give a repeat_count of 2. `value` keeps the first one.
  void record(const std::string& path, const std::string& name, std::string_view raw) {
    const std::string_view value = shared::trim_whitespace(raw);
    if (value.empty()) return;
    const auto found = index_.find(path);
    if (found != index_.end()) {
      XmlSampleField& sample = samples_[found->second];
      sample.values.emplace_back(value);
      sample.repeat_count = static_cast<std::int64_t>(sample.values.size());
      return;
    }
    // Tested after the lookup, so a path already held goes on taking values once the cap is
    // reached; only new paths are turned away.
    if (samples_.size() == kMaxFields) return;
    // Indexed before the push, when size() is still the position the new sample will get.
    index_.emplace(path, samples_.size());
    samples_.push_back({path, name, std::string(value), {std::string(value)}, 1});
  }

  const std::string product_path_;
  ElementPath element_;
  XmlWalk* walk_ = nullptr;
  bool started_ = false;
  std::vector<XmlSampleField> samples_;
  // Path to position in samples_. Positions stay right because samples are only ever appended.
  std::unordered_map<std::string, std::size_t> index_;
};

std::vector<XmlSampleField> first_product_samples(const FeedSample& sample,
                                                  const std::string& product_path) {
  MemoryFeedStream stream(sample.bytes, sample.cut);
  SampleCollector collector(product_path);
  XmlWalk walk(stream, collector);
  collector.bind(walk);
  // The body is empty because the collector does its work in the events that advance() raises.
  while (walk.advance()) {
  }
  return collector.take();
}

// Nested elements are tried first; the product's own fields decide only when no nested node scores
// high enough.
void suggest_variants(XmlAnalysis& analysis, const XmlPathTree& tree, std::size_t product,
                      const std::vector<XmlPathTree::Field>& product_fields,
                      NameNormalizer& normalize) {
  const auto& nodes = tree.nodes();
  const std::int64_t product_count = nodes[product].count;
  std::vector<std::pair<std::int64_t, std::string>> candidates;
  for (std::size_t id = 1; id < nodes.size(); ++id) {
    const XmlPathTree::Node& node = nodes[id];
    // A node that occurs no more often than the product does not show several variants per
    // product.
    if (node.count <= product_count || !tree.is_below(id, product)) continue;
    const std::vector<XmlPathTree::Field> fields = tree.fields_below(id);
    std::int64_t score =
        contains_any(normalize(node.name), kVariantElementWords, normalize) ? 45 : 0;
    score += 25 * option_field_count(fields, normalize);
    if (has_alias(fields, kVariantCodeAliases, normalize)) score += 25;
    if (has_alias(fields, kPriceStockAliases, normalize)) score += 20;
    // The surplus adds at most 25. For 100 products and 260 "variant" elements with size, barcode
    // and price, the score is 45 + 25 + 25 + 20 + 25 = 140, reported as a confidence of 100.
    score += std::min<std::int64_t>(node.count - product_count, 25);
    // A variant-like name is enough by itself (45 and a surplus of at least 1). A repeated node
    // with neither such a name nor matching fields reaches 25 at most and is left out.
    if (score > 44) candidates.emplace_back(score, tree.path(id));
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  if (!candidates.empty()) {
    analysis.suggested_variant_mode = "nested";
    analysis.suggested_variant_node_path = candidates.front().second;
    analysis.variant_confidence = std::clamp<std::int64_t>(candidates.front().first, 0, 100);
    return;
  }
  const bool has_options = option_field_count(product_fields, normalize) > 0;
  // The group code is tested before the variant code, so a row carrying both is taken as grouped
  // rows. Without an option field neither branch applies.
  if (has_options && has_alias(product_fields, kGroupCodeAliases, normalize)) {
    analysis.suggested_variant_mode = "grouped_rows";
    analysis.variant_confidence = 85;
  } else if (has_options && has_alias(product_fields, kVariantCodeAliases, normalize)) {
    analysis.suggested_variant_mode = "auto";
    analysis.variant_confidence = 65;
  } else {
    analysis.suggested_variant_mode = "single";
    analysis.variant_confidence = 40;
  }
}

}  // namespace

XmlAnalysis XmlAnalyzer::analyze(const FeedSample& sample) {
  XmlAnalysis analysis;
  analysis.sample_bytes = static_cast<std::int64_t>(sample.bytes.size());
  analysis.sample_cut = sample.cut;
  MemoryFeedStream stream(sample.bytes, sample.cut);
  // A read error is stored in analysis.error and does not end the analysis: the tree gathered up
  // to that point is still ranked.
  const XmlPathTree tree = XmlPathTree::gather(stream, analysis.error);

  NameNormalizer normalize;
  std::vector<RankedNode> ranked = node_candidates(tree, normalize);
  // The result keeps its defaults here: no suggested path, mode "single" and zero confidence.
  if (ranked.empty()) return analysis;
  const std::size_t product = ranked.front().node;
  for (RankedNode& node : ranked) analysis.node_candidates.push_back(std::move(node.candidate));
  // A reference into the vector, so node_candidates must not be changed for the rest of this
  // function.
  const XmlNodeCandidate& best = analysis.node_candidates.front();
  analysis.suggested_product_node_path = best.path;
  // Scores are open at both ends, confidence is not: 235 is reported as 100, a negative score as
  // 0.
  analysis.confidence = std::clamp<std::int64_t>(best.score, 0, 100);

  const std::vector<XmlPathTree::Field> product_fields = tree.fields_below(product);

  analysis.sample_fields = first_product_samples(sample, best.path);
  const std::unordered_set<std::string> recurring =
      fields_recurring_across_products(sample, best.path);
  for (const XmlPathTree::Field& field : product_fields) {
    if (analysis.field_candidates.size() == kMaxFields) break;
    // The count stays 1 for a field that has no sample, for example one that only later products
    // carry.
    XmlFieldCandidate candidate{field.path, field.name, 1, recurring.contains(field.path)};
    for (const XmlSampleField& sample_field : analysis.sample_fields) {
      if (sample_field.path == field.path) candidate.repeat_count = sample_field.repeat_count;
    }
    analysis.field_candidates.push_back(std::move(candidate));
  }
  suggest_variants(analysis, tree, product, product_fields, normalize);
  return analysis;
}

// The error and the cut flag are not written out. ordered_json keeps the keys in the order given
// here.
nlohmann::ordered_json to_json(const XmlAnalysis& analysis) {
  using nlohmann::ordered_json;
  // A missing path is written as null, so the key is present either way.
  auto optional_text = [](const std::optional<std::string>& text) {
    return text ? ordered_json(*text) : ordered_json(nullptr);
  };
  // Created as an array explicitly, so that an empty list is written as [] and not as null.
  ordered_json nodes = ordered_json::array();
  for (const XmlNodeCandidate& node : analysis.node_candidates) {
    nodes.push_back({{"path", node.path},
                     {"count", node.count},
                     {"depth", node.depth},
                     {"score", node.score},
                     {"matched_fields", node.matched_fields}});
  }
  ordered_json fields = ordered_json::array();
  for (const XmlFieldCandidate& field : analysis.field_candidates) {
    fields.push_back({{"path", field.path},
                      {"name", field.name},
                      {"repeat_count", field.repeat_count},
                      {"repeats_across_products", field.repeats_across_products}});
  }
  ordered_json samples = ordered_json::array();
  for (const XmlSampleField& sample : analysis.sample_fields) {
    samples.push_back({{"path", sample.path},
                       {"name", sample.name},
                       {"value", sample.value},
                       {"values", sample.values},
                       {"repeat_count", sample.repeat_count}});
  }
  return {{"sample_bytes", analysis.sample_bytes},
          {"suggested_product_node_path", optional_text(analysis.suggested_product_node_path)},
          {"suggested_variant_mode", analysis.suggested_variant_mode},
          {"suggested_variant_node_path", optional_text(analysis.suggested_variant_node_path)},
          {"variant_confidence", analysis.variant_confidence},
          {"confidence", analysis.confidence},
          {"node_candidates", std::move(nodes)},
          {"field_candidates", std::move(fields)},
          {"sample_fields", std::move(samples)}};
}

// A candidate outweighs any read error. When there is none, the error is reported ahead of the
// size cap; nullopt then leaves the wording to the caller.
std::optional<std::string> analysis_failure(const XmlAnalysis& analysis) {
  if (!analysis.node_candidates.empty()) return std::nullopt;
  if (analysis.error) return analysis.error->message();
  if (analysis.sample_cut) return "XML'in ilk 64 MB'ında ürün node adayı bulunamadı.";
  return std::nullopt;
}

std::string settle_product_node_path(const XmlAnalysis& analysis,
                                     std::string_view no_candidate_text) {
  if (auto failure = analysis_failure(analysis)) throw UserError(*failure);
  if (analysis.node_candidates.empty()) throw UserError(std::string(no_candidate_text));
  // Both checks above throw on an empty list, so front() has an element here.
  return analysis.node_candidates.front().path;
}

}  // namespace kalvento::core::import
