/*
 * Translates feed records into the system's field names and answers questions about the result.
 * normalize_record applies the mappings, and apply_product_identity_defaults can then fill in
 * missing codes from the raw record. The image functions share one ordered list of keys, and the
 * option functions share the rule that a slot counts only when it has a value. Nothing is
 * remembered between calls; results go to the return value or into the caller's containers.
 */
#include "core/import/record_normalization.h"

#include <algorithm>
#include <array>

#include "core/catalog/dictionary_text.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

// The order is that of the images: write_image_list fills the keys by index and
// collect_product_image_urls reads them back in the same sequence.
constexpr std::array<std::string_view, 5> kImageKeys = {"image_url", "image_url_2", "image_url_3",
                                                        "image_url_4", "image_url_5"};

// Listed by priority: the first suffix that yields a non-blank value wins, so the code names are
// tried only after the id names. The leading slash ties a match to the start of a path segment.
constexpr std::string_view kProductCodeSuffixes[] = {
    "/productId",   "/product_id",    "/Product_id",  "/ProductID",    "/urunKartiID",
    "/UrunKartiID", "/urun_karti_id", "/productCode", "/product_code", "/Product_code"};

// Segments under which an id belongs to a variant or an option, not to the product.
constexpr std::string_view kVariantSegments[] = {
    "variants",  "variant", "varyantlar", "varyant",    "variations", "variation", "varyasyonlar",
    "varyasyon", "options", "option",     "secenekler", "secenek",    "items",     "item"};

std::optional<std::string> trimmed_or_none(std::string_view text) {
  const std::string_view trimmed = shared::trim_whitespace(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The distinct non-blank texts of an image path, as written, into image_url to image_url_5.
void write_image_list(NormalizedRecord& normalized, const std::vector<std::string>& texts) {
  // Points into `texts` instead of copying, which holds as long as the vector is not changed in
  // here.
  std::vector<const std::string*> kept;
  for (const std::string& text : texts) {
    if (shared::trim_whitespace(text).empty()) continue;
    // Compares the texts untrimmed, so "a.jpg" and " a.jpg" take two slots here;
    // collect_product_image_urls trims them and then drops the second.
    if (std::any_of(kept.begin(), kept.end(), [&](const auto* other) { return *other == text; })) {
      continue;
    }
    kept.push_back(&text);
  }
  // A sixth distinct text is dropped. Slots past the last kept text are not cleared: two texts
  // write image_url and image_url_2, and an image_url_3 from an earlier mapping stays.
  for (std::size_t i = 0; i < kept.size() && i < kImageKeys.size(); ++i) {
    normalized[std::string(kImageKeys[i])] = *kept[i];
  }
}

}  // namespace

NormalizedRecord normalize_record(const XmlRecord& record,
                                  std::span<const FieldMappingRecord> mappings) {
  NormalizedRecord normalized;
  for (const FieldMappingRecord& mapping : mappings) {
    const std::string_view path = shared::trim_whitespace(mapping.source_field_path);
    if (mapping.target_field == "image_url" && !path.empty()) {
      const auto* texts = record.repeated(path);
      if (texts != nullptr && !texts->empty()) {
        write_image_list(normalized, *texts);
        continue;
      }
    }
    std::optional<std::string> value;
    if (!path.empty()) {
      if (const std::string* found = record.value(path)) value = trimmed_or_none(*found);
    }
    if (!value && mapping.default_value) value = trimmed_or_none(*mapping.default_value);
    // A mapping that yields neither a value nor a default leaves the field alone. If one mapping
    // sets name to "A" and a later one comes out blank, "A" stands; if the later one gives "B",
    // that replaces it.
    if (value) normalized[mapping.target_field] = std::move(*value);
  }
  return normalized;
}

void apply_product_identity_defaults(NormalizedRecord& product, const XmlRecord& record) {
  if (!normalized_value(product, "external_product_code")) {
    for (const std::string_view suffix : kProductCodeSuffixes) {
      const std::string* found = record.get_by_suffix_excluding(suffix, kVariantSegments);
      if (found == nullptr) continue;
      if (auto code = trimmed_or_none(*found)) {
        product["external_product_code"] = std::move(*code);
        break;
      }
    }
  }
  // Runs after the product code is settled, so that a code found above serves here too: a record
  // with nothing but a /productId of 42 gets 42 as both product code and group code.
  if (normalized_value(product, "group_code")) return;
  if (auto code = normalized_value(product, "external_product_code")) {
    product["group_code"] = std::move(*code);
  }
}

std::optional<std::string> first_by_suffixes(const XmlRecord& record,
                                             std::span<const std::string_view> suffixes) {
  for (const std::string_view suffix : suffixes) {
    const auto& fields = record.fields();
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const XmlField& candidate) {
      return path_ends_with(candidate.path, suffix);
    });
    if (field == fields.end()) continue;
    // Of a path's repeated texts the last one counts. If it is blank, the search goes on with the
    // next suffix, not with another path ending in the same one.
    if (auto value = trimmed_or_none(field->texts.back())) return value;
  }
  return std::nullopt;
}

void set_from_suffixes(NormalizedRecord& normalized, std::string_view target,
                       const XmlRecord& record, std::span<const std::string_view> suffixes) {
  if (auto value = first_by_suffixes(record, suffixes)) {
    normalized[std::string(target)] = std::move(*value);
  }
}

std::vector<std::string> collect_product_image_urls(const NormalizedRecord& record) {
  std::vector<std::string> urls;
  for (const std::string_view key : kImageKeys) {
    const auto it = record.find(key);
    if (it == record.end()) continue;
    std::string_view rest = it->second;
    while (true) {
      const std::size_t end = rest.find_first_of("|,;");
      const std::string_view piece = shared::trim_whitespace(rest.substr(0, end));
      if (!piece.empty() && std::find(urls.begin(), urls.end(), piece) == urls.end()) {
        urls.emplace_back(piece);
      }
      // Must come before the cut below: npos + 1 wraps to 0, which would remove nothing and repeat
      // the last piece forever. "a.jpg|b.jpg; a.jpg" ends here with a.jpg and b.jpg.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return urls;
}

void copy_option_names_to_product(NormalizedRecord& product, const NormalizedRecord& variant) {
  // Cleared first, so that no slot of the product's own survives next to the copied names. A
  // variant with a value in slot 1 but only a name in slot 2 passes on the name of slot 1 alone.
  clear_option_fields(product);
  for (int slot = 1; slot <= 3; ++slot) {
    auto name = normalized_value(variant, option_name_key(slot));
    if (name && normalized_value(variant, option_value_key(slot))) {
      product[option_name_key(slot)] = std::move(*name);
    }
  }
}

std::vector<std::string> option_names_for_rejection(const NormalizedRecord& record) {
  std::vector<std::string> names;
  for (int slot = 1; slot <= 3; ++slot) {
    const std::string value_key = option_value_key(slot);
    // The value is tested before the name, since the name can fall back to a default: an empty
    // slot would otherwise count as using it. Slots start at 1 and the defaults at index 0, hence
    // slot - 1 below.
    if (!normalized_value(record, value_key)) continue;
    if (auto name = xml_option_name(record, option_name_key(slot), value_key,
                                    kDefaultOptionNames[slot - 1])) {
      names.push_back(std::move(*name));
    }
  }
  return names;
}

bool has_rejected_option(const NormalizedRecord& product,
                         std::span<const NormalizedRecord> variants,
                         const std::set<std::string, std::less<>>& rejected) {
  if (rejected.empty()) return false;
  auto uses_rejected = [&](const NormalizedRecord& record) {
    for (const std::string& name : option_names_for_rejection(record)) {
      if (rejected.contains(catalog::normalize_catalog_match_value(name))) return true;
    }
    return false;
  };
  // One match is enough to hold the whole record: a product with three variants, one of them using
  // a rejected option, is rejected with all three.
  return uses_rejected(product) || std::any_of(variants.begin(), variants.end(), uses_rejected);
}

// Adds to the caller's maps, so counts build up over many records. Two records with Renk=Mavi and
// Renk=Siyah give Renk 2 among the names, and Mavi 1 and Siyah 1 under Renk among the values.
void collect_option_usage(const NormalizedRecord& record, OptionNameCounts& names,
                          OptionValueCounts& values) {
  for (int slot = 1; slot <= 3; ++slot) {
    const std::string value_key = option_value_key(slot);
    auto value = normalized_value(record, value_key);
    if (!value) continue;
    auto name =
        xml_option_name(record, option_name_key(slot), value_key, kDefaultOptionNames[slot - 1]);
    if (!name) continue;
    ++names[*name];
    ++values[*name][*value];
  }
}

}  // namespace kalvento::core::import
