/*
 * Compares the distinct categories, brands and options of one XML feed with catalog entries and
 * proposes a target for each. The source record and its field mappings come first, then a single
 * streaming pass tallies the values, and only then are the candidate indexes and the source's
 * stored decisions loaded. Categories and brands share one decision routine. Options take a path
 * of their own, because an option's values are compared with those of the entry its name matched,
 * so the name has to be settled before its values.
 */
#include "core/feeds/catalog_match_analysis.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalog/dictionary_text.h"
#include "core/import/catalog_candidate_index.h"
#include "core/import/catalog_candidates.h"
#include "core/import/catalog_mapping_set.h"
#include "core/import/field_mappings.h"
#include "core/import/nested_variants.h"
#include "core/import/record_extractor.h"
#include "core/import/record_normalization.h"
#include "core/import/xml_analyzer.h"
#include "core/import/xml_reader.h"
#include "core/import/xml_source_record.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::feeds {
namespace {

using import::CatalogCandidateIndex;
using import::MatchRules;

// Both bounds are inclusive: a category whose best score is 89 becomes a new entry and one with 90
// is proposed, while a brand is proposed from 60.
constexpr std::int64_t kCategoryThreshold = 90;
constexpr std::int64_t kNameThreshold = 60;

using Counter = std::map<std::string, std::int64_t>;

// The distinct values of a feed with their counts, keyed in byte order.
struct FeedValueCounts {
  Counter categories;                       // per product record
  Counter brands;                           // per product record
  import::OptionNameCounts option_names;    // per variant record
  import::OptionValueCounts option_values;  // per variant record
};

// A stored path is returned untrimmed; trimming only decides whether it counts as blank. The feed
// is sampled and analyzed only when there is no such path.
std::string product_node_path(const import::XmlReader& reader,
                              const import::XmlSourceRecord& source) {
  if (source.product_node_path && !shared::trim_whitespace(*source.product_node_path).empty()) {
    return *source.product_node_path;
  }
  return import::settle_product_node_path(
      import::XmlAnalyzer::analyze(reader.read_source_sample(source)),
      import::kNoNodeCandidateText);
}

// One pass over the whole feed. A feed that breaks off counts the records read before; the
// stream (and with it the spooled copy of a URL feed) is gone when this returns.
FeedValueCounts count_feed_values(const import::XmlSourceRecord& source,
                                  const std::vector<import::FieldMappingRecord>& mappings) {
  const import::XmlReader reader(import::default_feed_reader_settings());
  // The node path has to be settled before the extractor is built, since both the extractor and
  // the nested variant path derive from it.
  const std::string node_path = product_node_path(reader, source);
  import::XmlRecordExtractor extractor(reader.open_import_reader(source, import::FeedExtent::Whole),
                                       node_path,
                                       import::infer_nested_variant_path(mappings, node_path));
  FeedValueCounts counts;
  while (const std::optional<import::XmlRecord> record = extractor.next_record()) {
    import::NormalizedRecord product = import::normalize_record(*record, mappings);
    import::apply_product_identity_defaults(product, *record);
    // A record without a category or brand adds to no counter, so the counts of a list can add up
    // to less than the number of products.
    if (auto category = import::normalized_value(product, "category_path")) {
      ++counts.categories[std::move(*category)];
    }
    if (auto brand = import::normalized_value(product, "brand")) {
      ++counts.brands[std::move(*brand)];
    }
    const std::vector<import::NormalizedRecord> variants =
        import::build_nested_variant_normalized_records(product, *record, mappings);
    // A product without nested variants stands as its own single variant. Otherwise only the
    // variants are counted: a product with three variants adds one to its category but passes
    // three records to the option counters.
    if (variants.empty()) {
      import::collect_option_usage(product, counts.option_names, counts.option_values);
    }
    for (const import::NormalizedRecord& variant : variants) {
      import::collect_option_usage(variant, counts.option_names, counts.option_values);
    }
  }
  return counts;
}

// Most counted first; equal counts keep the counter's byte order.
std::vector<std::pair<std::string, std::int64_t>> sorted_count_entries(const Counter& counter) {
  // The copy starts in the map's key order, which the stable sort keeps among equal counts: A=2,
  // B=5, C=2 becomes B, A, C.
  std::vector<std::pair<std::string, std::int64_t>> entries(counter.begin(), counter.end());
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return entries;
}

// A category, brand or option value with its proposal: the source's stored decision when there is
// one (even against a higher score), else the first suggestion from the threshold, else a new
// entry.
XmlCatalogMatchItem decide(const std::string& value, std::int64_t count,
                           CatalogCandidateIndex& candidates, std::int64_t threshold,
                           const import::XmlCatalogMappingMap* stored) {
  XmlCatalogMatchItem item;
  item.source_value = value;
  item.product_count = count;
  // Suggestions and score are filled before the stored decision is looked up, so a saved item
  // still shows its alternatives. Its score is then the first suggestion's and need not belong to
  // the matched entry.
  item.suggestions = candidates.suggestions(value);
  item.score = item.suggestions.empty() ? 0 : item.suggestions.front().score;
  if (stored) {
    // Stored decisions are looked up by normalized text, so feed spellings that normalize alike
    // share one decision while remaining separate items here.
    const auto decision = stored->find(catalog::normalize_catalog_match_value(value));
    if (decision != stored->end()) {
      item.matched_id = decision->second.target_id;
      item.matched_label = decision->second.target_label;
      item.will_create_new = decision->second.create_new == 1;
      item.is_saved = true;
      return item;
    }
  }
  if (!item.suggestions.empty() && item.score >= threshold) {
    item.matched_id = item.suggestions.front().id;
    item.matched_label = item.suggestions.front().label;
  } else {
    // Reached without suggestions or with too low a score. A brand whose best score is 55 keeps
    // its suggestions in the list but gets no matched id.
    item.will_create_new = true;
  }
  return item;
}

std::vector<XmlCatalogMatchItem> decide_all(const Counter& counter,
                                            CatalogCandidateIndex& candidates,
                                            std::int64_t threshold,
                                            const import::XmlCatalogMappingMap* stored) {
  std::vector<XmlCatalogMatchItem> items;
  for (const auto& [value, count] : sorted_count_entries(counter)) {
    items.push_back(decide(value, count, candidates, threshold, stored));
  }
  return items;
}

}  // namespace

void from_json(const nlohmann::json& in, AnalyzeXmlCatalogMatchesRequest& request) {
  request.xml_source_id = shared::required_field<std::int64_t>(in, "xml_source_id");
}

XmlCatalogPreparation analyze_xml_catalog_matches(const database::PoolHandle& db,
                                                  std::int64_t source_id) {
  const import::XmlSourceRecord source = import::get_xml_source_record(db, source_id);
  const std::vector<import::FieldMappingRecord> mappings =
      import::get_field_mapping_records(db, source_id);
  // Checked before the feed is opened, so an unmapped source fails without the cost of a full
  // read.
  if (mappings.empty()) {
    throw UserError("Katalog eşleştirmesi için önce alan eşleştirmesi yapılmalıdır.");
  }
  const FeedValueCounts counts = count_feed_values(source, mappings);

  // Held as optionals so that the indexes can be built inside the block below and outlive it. The
  // block ends the connection's scope before the stored mappings are loaded through the pool, so
  // this function does not hold one connection while asking for another.
  std::optional<CatalogCandidateIndex> categories;
  std::optional<CatalogCandidateIndex> brands;
  std::optional<CatalogCandidateIndex> options;
  {
    database::PooledConnection connection = db->acquire();
    categories.emplace(import::trendyol_category_candidates(*connection), MatchRules::Category);
    brands.emplace(import::trendyol_brand_candidates(*connection), MatchRules::Name);
    options.emplace(import::active_local_option_candidates(*connection), MatchRules::Name);
  }
  const import::XmlCatalogMappingSet stored = import::load_xml_catalog_mappings(db, source_id);

  XmlCatalogPreparation preparation;
  preparation.categories =
      decide_all(counts.categories, *categories, kCategoryThreshold, &stored.categories);
  preparation.brands = decide_all(counts.brands, *brands, kNameThreshold, &stored.brands);

  database::PooledConnection connection = db->acquire();
  // Value indexes by matched option id, filled on first use. When two feed names match the same
  // option, its values are queried once. Map nodes do not move on insertion, so a pointer to an
  // index stays valid as others are added.
  std::map<std::int64_t, CatalogCandidateIndex> values_of_option;
  for (const auto& [name, usage] : sorted_count_entries(counts.option_names)) {
    XmlOptionMatchItem option;
    option.source_name = name;
    option.usage_count = usage;
    option.suggestions = options->suggestions(name);
    option.score = option.suggestions.empty() ? 0 : option.suggestions.front().score;
    const bool proposed = !option.suggestions.empty() && option.score >= kNameThreshold;
    if (proposed) {
      option.matched_id = option.suggestions.front().id;
      option.matched_label = option.suggestions.front().label;
    }
    // A rejection does not clear the proposal: an option can carry both a matched id and the
    // rejected flag.
    option.rejected =
        stored.rejected_options.contains(catalog::normalize_catalog_match_value(name));
    option.will_create_new = !proposed;
    option.is_saved = proposed || option.rejected;
    // Stands in when no option was matched: with no candidates to compare, its values get no
    // suggestions, score 0 and are marked for creation.
    CatalogCandidateIndex no_values({}, MatchRules::Name);
    CatalogCandidateIndex* value_candidates = &no_values;
    if (proposed) {
      auto known = values_of_option.find(*option.matched_id);
      if (known == values_of_option.end()) {
        known = values_of_option
                    .try_emplace(*option.matched_id,
                                 import::active_local_option_value_candidates(*connection,
                                                                              *option.matched_id),
                                 MatchRules::Name)
                    .first;
      }
      value_candidates = &known->second;
    }
    // An option name may have been counted without any values; its list then stays empty.
    const auto values = counts.option_values.find(name);
    if (values != counts.option_values.end()) {
      // No stored decisions are passed for option values, so they are judged by score alone and
      // their saved flag stays false.
      option.values = decide_all(values->second, *value_candidates, kNameThreshold, nullptr);
    }
    preparation.options.push_back(std::move(option));
  }
  return preparation;
}

}  // namespace kalvento::core::feeds
