/*
 * Turns the repeated elements inside one feed product into variant records, and works out from the
 * field mappings which element is the repeated one. Each nested element starts as a copy of the
 * product's record, is overlaid with its mapped values, and then gains options and common fields
 * found by the endings of its paths. An identity key computed from the finished record decides
 * whether the element becomes a new variant or fills the blanks of an earlier one. Options
 * therefore have to be in place before the variant code is checked and the key is built, since
 * both steps read them.
 */
#include "core/import/nested_variants.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "core/import/damaged_text.h"
#include "core/import/record_normalization.h"
#include "core/shared/identifier_folding.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

// Matched against the result of normalize_identifier, so a new entry has to be spelled in that
// folded form or it will not match.
constexpr std::string_view kVariantAliases[] = {
    "item",    "option",     "options",   "secenek",    "secenekler", "variant",     "variants",
    "varyant", "varyantlar", "variation", "variations", "varyasyon",  "varyasyonlar"};

// Per slot: the numbered option name and value elements, "{}" standing for the slot.
constexpr std::pair<std::string_view, std::string_view> kNumberedOptions[] = {
    {"/name{}", "/value{}"},
    {"/optionName{}", "/optionValue{}"},
    {"/option_name_{}", "/option_value_{}"},
    {"/attributeName{}", "/attributeValue{}"},
    {"/attribute_name_{}", "/attribute_value_{}"},
    {"/secenek{}Adi", "/secenek{}Deger"},
    {"/Secenek{}Adi", "/Secenek{}Deger"},
    {"/varyant{}Adi", "/varyant{}Deger"},
    {"/variant{}Name", "/variant{}Value"}};

// Repeated elements that name an option and give its value: by a name attribute and their own
// text, or by a name child and an option child, as web shops export a variation's attributes.
constexpr std::pair<std::string_view, std::string_view> kRepeatedOptionPairs[] = {
    {"/spec/@name", "/spec"},           {"/option/@name", "/option"},
    {"/attribute/@name", "/attribute"}, {"/secenek/@name", "/secenek"},
    {"/ozellik/@name", "/ozellik"},     {"/attribute/name", "/attribute/option"},
};

// Names and values are searched separately, so a name from one row of this list can pair with a
// value from another row of the next.
constexpr std::string_view kSingleOptionNames[] = {
    "/optionName", "/option_name", "/attributeName", "/attribute_name",
    "/secenekAd",  "/SecenekAd",   "/ozellikAd"};
constexpr std::string_view kSingleOptionValues[] = {
    "/optionValue",  "/option_value", "/attributeValue", "/attribute_value",
    "/secenekDeger", "/SecenekDeger", "/ozellikDeger"};

// The bare "/id" is the broadest entry: such an element may hold an option word instead of a code,
// which drop_option_word_code removes afterwards.
constexpr std::string_view kVariantCodeSuffixes[] = {
    "/variantId",    "/variant_id",   "/varyantId",   "/varyant_id",
    "/variationId",  "/variation_id", "/varyasyonID", "/varyasyonId",
    "/varyasyon_id", "/VaryasyonID",  "/id"};
constexpr std::string_view kBarcodeSuffixes[] = {"/barcode", "/barkod", "/ean", "/gtin"};
// These endings also stand among the barcode ones, so a lone <ean> supplies both barcode and gtin
// when neither is mapped, and the SKU too when the element has none.
constexpr std::string_view kGtinSuffixes[] = {"/gtin", "/ean"};
constexpr std::string_view kDesiSuffixes[] = {"/desi", "/dimensionalWeight"};
constexpr std::string_view kWeightSuffixes[] = {"/agirlik", "/ağırlık", "/weight", "/kg", "/gram"};
constexpr std::string_view kStockSuffixes[] = {"/quantity",  "/qty",         "/stock",
                                               "/stok",      "/stokMiktari", "/stok_adedi",
                                               "/stokAdedi", "/StokAdedi",   "/adet"};
// Barcode endings stay out of this list: take_common_fields tries them separately so that it can
// report when a barcode supplied the SKU.
constexpr std::string_view kSkuSuffixes[] = {"/productCode", "/product_code", "/sku",
                                             "/stockCode",   "/stokKodu",     "/StokKodu",
                                             "/variantCode"};
constexpr std::string_view kSalePriceSuffixes[] = {"/price",      "/salePrice",   "/sale_price",
                                                   "/fiyat",      "/satisFiyati", "/SatisFiyati",
                                                   "/satışFiyatı"};
constexpr std::string_view kPurchasePriceSuffixes[] = {"/purchasePrice", "/purchase_price",
                                                       "/buyingPrice",   "/buying_price",
                                                       "/alisFiyati",    "/AlisFiyati"};
constexpr std::string_view kCurrencySuffixes[] = {
    "/currency",       "/currencyCode", "/currency_code", "/paraBirimiKodu",
    "/ParaBirimiKodu", "/paraBirimi",   "/ParaBirimi"};
constexpr std::string_view kTaxSuffixes[] = {"/tax", "/taxRate",  "/tax_rate", "/vat",
                                             "/kdv", "/kdvOrani", "/KdvOrani"};
constexpr std::string_view kVariantImageSuffixes[] = {
    "/image",   "/image1", "/imageUrl", "/image_url",    "/resim",       "/resim1",
    "/picture", "/photo",  "/foto",     "/variantImage", "/varyantResim"};

// Words an id element of a variant may hold that name an option, not a variant.
constexpr std::string_view kNotVariantIdentifiers[] = {
    "renk",     "size",  "colour", "numara",  "color",  "beden", "boy",   "boyut", "materyal",
    "material", "desen", "model",  "secenek", "option", "name1", "name2", "name3"};

// The fields a merge fills where the first element left them blank.
constexpr std::string_view kMergedFields[] = {"external_variant_code",
                                              "sku",
                                              "barcode",
                                              "purchase_price",
                                              "sale_price",
                                              "currency",
                                              "tax_rate",
                                              "stock_quantity",
                                              "weight",
                                              "desi",
                                              "gtin",
                                              "variant_image_url"};

// Splits at "/" and drops empty segments, so "/a//b/" gives "a" and "b", and an empty path gives
// none. The segments are views into `path`, whose text must outlive them.
std::vector<std::string_view> segments_of(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  // The loop ends because the last segment sets `start` to one past the size, also when the path
  // ends with "/".
  return segments;
}

// Reverses segments_of in a normal form: a leading "/", no trailing one, and an empty string for
// no segments.
std::string joined_path(std::span<const std::string_view> segments) {
  std::string path;
  for (const std::string_view segment : segments) path.append("/").append(segment);
  return path;
}

void write_option(NormalizedRecord& record, int slot, std::string_view name,
                  std::string_view value) {
  record[option_name_key(slot)] = std::string(shared::trim_whitespace(name));
  record[option_value_key(slot)] = std::string(shared::trim_whitespace(value));
}

// Every text of every path ending with `suffix`, path by path in document order.
std::vector<std::string> texts_by_suffix(const XmlRecord& record, std::string_view suffix) {
  std::vector<std::string> texts;
  for (const XmlField& field : record.fields()) {
    if (path_ends_with(field.path, suffix)) {
      texts.insert(texts.end(), field.texts.begin(), field.texts.end());
    }
  }
  return texts;
}

// The numbered name and value suffixes of each option slot ("/name1", "/value1", …).
struct NumberedSuffixes {
  std::vector<std::string> names;
  std::vector<std::string> values;
};

// Built on the first call and kept for the whole run, so the patterns are not formatted again for
// each nested element. Slot 2, for example, holds "/name2", "/optionName2" and "/option_name_2"
// among its names.
const std::array<NumberedSuffixes, 3>& numbered_suffixes() {
  static const std::array<NumberedSuffixes, 3> suffixes = [] {
    std::array<NumberedSuffixes, 3> slots;
    for (int slot = 1; slot <= 3; ++slot) {
      for (const auto& [name, value] : kNumberedOptions) {
        // fmt::runtime is needed because the pattern is a loop variable, which the compile-time
        // format check cannot accept.
        slots[slot - 1].names.push_back(fmt::format(fmt::runtime(name), slot));
        slots[slot - 1].values.push_back(fmt::format(fmt::runtime(value), slot));
      }
    }
    return slots;
  }();
  return suffixes;
}

// Numbered pairs ("name1"/"value1"), renumbered from slot 1; false when the element has none.
bool take_numbered_options(NormalizedRecord& variant, const XmlRecord& nested) {
  // Pairs are collected before anything is cleared, so an element without a complete pair keeps
  // the options already in the variant and the caller can try the other forms.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const NumberedSuffixes& slot : numbered_suffixes()) {
    const std::vector<std::string_view> name_suffixes(slot.names.begin(), slot.names.end());
    const std::vector<std::string_view> value_suffixes(slot.values.begin(), slot.values.end());
    auto name = first_by_suffixes(nested, name_suffixes);
    auto value = first_by_suffixes(nested, value_suffixes);
    // A slot with only a name or only a value is skipped and later ones move up: with name1 alone
    // and name2/value2 complete, the second pair is written to slot 1.
    if (name && value) pairs.emplace_back(std::move(*name), std::move(*value));
  }
  if (pairs.empty()) return false;
  // The variant may carry up to three options copied from the product; without clearing, an
  // element with one pair would keep the product's options in slots 2 and 3.
  clear_option_fields(variant);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    write_option(variant, static_cast<int>(i) + 1, pairs[i].first, pairs[i].second);
  }
  return true;
}

// Reads options from elements without numbered names. The first row of the repeated pairs with
// texts on both sides is used, then a complete single name and value, if present, replaces
// whatever that row gave.
void take_attribute_options(NormalizedRecord& variant, const XmlRecord& nested) {
  for (const auto& [name_suffix, value_suffix] : kRepeatedOptionPairs) {
    const std::vector<std::string> names = texts_by_suffix(nested, name_suffix);
    const std::vector<std::string> values = texts_by_suffix(nested, value_suffix);
    if (names.empty() || values.empty()) continue;
    clear_option_fields(variant);
    // Names and values are paired by position alone, and the shorter list or the third slot ends
    // the pairing. Names "Renk", "Beden" with values "Mavi", "M" become slots 1 and 2.
    for (std::size_t i = 0; i < names.size() && i < values.size() && i < 3; ++i) {
      const int slot = static_cast<int>(i) + 1;
      const std::string_view name = shared::trim_whitespace(names[i]);
      const std::string_view value = shared::trim_whitespace(values[i]);
      // A blank text leaves its half of the slot unset, and later pairs keep their own slot
      // numbers, unlike the numbered options, which are renumbered.
      if (!name.empty()) variant[option_name_key(slot)] = std::string(name);
      if (!value.empty()) variant[option_value_key(slot)] = std::string(value);
    }
    // Stops at the first row that has both sides, since another row would clear the options just
    // taken.
    break;
  }
  auto name = first_by_suffixes(nested, kSingleOptionNames);
  auto value = first_by_suffixes(nested, kSingleOptionValues);
  if (name && value) {
    clear_option_fields(variant);
    write_option(variant, 1, *name, *value);
  }
}

// The target fields whose mapping read a text from the element itself (a default reads none).
std::vector<std::string_view> fields_read_from(const XmlRecord& nested,
                                               std::span<const FieldMappingRecord> mappings) {
  // The views refer to the target names inside the mappings, so the result is usable only while
  // those mappings exist.
  std::vector<std::string_view> fields;
  for (const FieldMappingRecord& mapping : mappings) {
    const std::string* text = nested.value(shared::trim_whitespace(mapping.source_field_path));
    // A mapped element that is present but blank does not count as read, which leaves its field
    // open to a guess by name.
    if (text != nullptr && !shared::trim_whitespace(*text).empty()) {
      fields.push_back(mapping.target_field);
    }
  }
  return fields;
}

// The element names below are guesses: a field whose mapped element the element holds keeps that
// element's value (a dealer's <Fiyat> before tax next to the mapped price with tax). Answers
// whether the SKU came from the barcode list: the element has no SKU of its own.
bool take_common_fields(NormalizedRecord& variant, const XmlRecord& nested,
                        std::span<const FieldMappingRecord> mappings) {
  const std::vector<std::string_view> mapped = fields_read_from(nested, mappings);
  const auto guessed = [&](std::string_view field) {
    return std::find(mapped.begin(), mapped.end(), field) == mapped.end();
  };
  const auto guess = [&](std::string_view field, std::span<const std::string_view> suffixes) {
    if (guessed(field)) set_from_suffixes(variant, field, nested, suffixes);
  };
  guess("external_variant_code", kVariantCodeSuffixes);
  guess("barcode", kBarcodeSuffixes);
  guess("gtin", kGtinSuffixes);
  guess("desi", kDesiSuffixes);
  guess("weight", kWeightSuffixes);
  guess("stock_quantity", kStockSuffixes);
  bool sku_from_barcode = false;
  if (guessed("sku")) {
    auto sku = first_by_suffixes(nested, kSkuSuffixes);
    // The barcode takes precedence over an SKU copied from the product. Otherwise sibling elements
    // with neither a code nor an SKU of their own would share the product's SKU, get the same
    // identity key and be merged into one variant.
    if (!sku) {
      sku = first_by_suffixes(nested, kBarcodeSuffixes);
      sku_from_barcode = sku.has_value();
    }
    if (sku) variant["sku"] = std::move(*sku);
  }
  // A free or unreadable price in the element does not replace a mapped one.
  if (guessed("sale_price")) {
    if (auto price = first_by_suffixes(nested, kSalePriceSuffixes)) {
      const auto number = parse_float(price);
      // The parsed number only decides whether the price is taken; the element's text is what is
      // stored.
      if (number && *number > 0) variant["sale_price"] = std::move(*price);
    }
  }
  guess("purchase_price", kPurchasePriceSuffixes);
  guess("currency", kCurrencySuffixes);
  guess("tax_rate", kTaxSuffixes);
  guess("variant_image_url", kVariantImageSuffixes);
  return sku_from_barcode;
}

// A variant code that only repeats an option name or a word such as "Renk" identifies nothing.
void drop_option_word_code(NormalizedRecord& variant) {
  // Needs the option slots to be filled already, because the code is also compared with the names
  // in them.
  const auto code = normalized_value(variant, "external_variant_code");
  if (!code) return;
  const std::string folded = shared::normalize_identifier(*code);
  bool names_option =
      std::find(std::begin(kNotVariantIdentifiers), std::end(kNotVariantIdentifiers), folded) !=
      std::end(kNotVariantIdentifiers);
  // Catches option names outside the fixed word list: a code "Kumaş" on an element whose first
  // option is named "Kumaş" is dropped as well.
  for (int slot = 1; slot <= 3 && !names_option; ++slot) {
    const auto name = normalized_value(variant, option_name_key(slot));
    names_option = name && shared::normalize_identifier(*name) == folded;
  }
  // With the code gone, identity_key falls through to SKU, barcode or options. If it stayed, every
  // element with the code "Renk" would get the same key and be merged.
  if (names_option) variant.erase("external_variant_code");
}

// A damaged text ("\uFFFD" where the feed's bytes could not be read) is no identity: two codes
// that differ only in their unreadable letters would read alike and merge two variants.
std::string identity_key(const NormalizedRecord& variant, std::size_t position) {
  // The first readable field decides alone, and its name is part of the key, so SKU "123" and
  // barcode "123" give "sku:123" and "barcode:123" and do not meet.
  for (const std::string_view field : {"external_variant_code", "sku", "barcode"}) {
    auto value = normalized_value(variant, field);
    if (value && !is_damaged_text(*value)) return fmt::format("{}:{}", field, *value);
  }
  // Without a usable code, the options identify the variant, for example
  // "options:Renk:Mavi|Beden:M". Slot order matters, and a value without a name still counts, as
  // ":M".
  std::vector<std::string> items;
  for (int slot = 1; slot <= 3; ++slot) {
    const auto value = normalized_value(variant, option_value_key(slot));
    if (!value) continue;
    const auto name = normalized_value(variant, option_name_key(slot));
    items.push_back(fmt::format("{}:{}", name.value_or(""), *value));
  }
  // One damaged option spoils the whole key, because the remaining options could be the same for
  // two different variants.
  const bool readable = std::none_of(items.begin(), items.end(),
                                     [](const std::string& item) { return is_damaged_text(item); });
  if (!items.empty() && readable) return fmt::format("options:{}", fmt::join(items, "|"));
  // The position is unique within the product, so an element that nothing identifies stays a
  // variant of its own.
  return fmt::format("index:{}", position);
}

// Joins an element to the earlier variant with the same identity key. The earlier values win and
// only gaps are filled: a stock of 5 followed by one of 3 stays 5, and nothing is added up.
void merge_into(NormalizedRecord& existing, const NormalizedRecord& variant) {
  for (const std::string_view field : kMergedFields) {
    if (normalized_value(existing, field)) continue;
    if (auto value = normalized_value(variant, field)) existing[std::string(field)] = *value;
  }
  for (int slot = 1; slot <= 3; ++slot) {
    const auto name = normalized_value(variant, option_name_key(slot));
    const auto value = normalized_value(variant, option_value_key(slot));
    // Only complete pairs are carried over, since half a pair could not be compared with the ones
    // already there.
    if (!name || !value) continue;
    bool known = false;
    for (int other = 1; other <= 3 && !known; ++other) {
      // Name and value must both match in the same slot, so a pair already held in another slot is
      // not added twice.
      known = normalized_value(existing, option_name_key(other)) == name &&
              normalized_value(existing, option_value_key(other)) == value;
    }
    if (known) continue;
    for (int free = 1; free <= 3; ++free) {
      // A slot is free when it has no value, even if it has a name, which is then overwritten.
      // When all three slots have values, the new pair is left out.
      if (normalized_value(existing, option_value_key(free))) continue;
      existing[option_name_key(free)] = *name;
      existing[option_value_key(free)] = *value;
      break;
    }
  }
}

}  // namespace

// Finds the deepest element that holds all variant fields mapped below the product's direct
// children. With product path "/products/product", mappings to
// "/products/product/variants/variant/sku" and ".../variant/spec/value" have the parents
// ".../variants/variant" and ".../variants/variant/spec", and their common start,
// "/products/product/variants/variant", is the answer. If no such mapping exists or the parents
// share nothing below the product, the alias search decides.
std::optional<std::string> infer_nested_variant_path(std::span<const FieldMappingRecord> mappings,
                                                     std::string_view product_node_path) {
  const std::vector<std::string_view> product = segments_of(product_node_path);
  // Only paths inside the product element count: a product path given with a trailing "/" is
  // inside nothing, and the aliases decide.
  const std::string inside = std::string(product_node_path) + "/";
  std::vector<std::vector<std::string_view>> parents;
  for (const FieldMappingRecord& mapping : mappings) {
    if (!is_variant_scoped_target(mapping.target_field)) continue;
    const std::string_view path = shared::trim_whitespace(mapping.source_field_path);
    if (!path.starts_with(inside)) continue;
    std::vector<std::string_view> segments = segments_of(path);
    // A direct child of the product, such as "/products/product/sku", is skipped: its parent is
    // the product itself, and keeping it would shorten the common path to the product.
    if (segments.size() <= product.size() + 1) continue;
    segments.pop_back();
    if (segments.back().starts_with('@')) segments.pop_back();
    if (segments.size() > product.size()) parents.push_back(std::move(segments));
  }
  if (parents.empty()) return infer_nested_variant_path_by_alias(mappings, product_node_path);
  std::size_t shared_length = parents.front().size();
  for (const auto& parent : parents) {
    // The four-iterator form of std::mismatch also stops at the end of the shorter range, so a
    // parent with fewer segments than the first one is not read past its end.
    const auto mismatch =
        std::mismatch(parents.front().begin(), parents.front().begin() + shared_length,
                      parent.begin(), parent.end());
    shared_length = static_cast<std::size_t>(mismatch.first - parents.front().begin());
  }
  // Parents such as ".../variants/variant" and ".../images/image" have only the product in common,
  // which names no repeated element.
  if (shared_length <= product.size()) {
    return infer_nested_variant_path_by_alias(mappings, product_node_path);
  }
  return joined_path(std::span(parents.front()).first(shared_length));
}

// Looks through the mappings in order, whatever their target field, and returns the path up to the
// first segment below the product that is a known alias. The outermost alias wins:
// "/products/product/variants/variant/sku" gives "/products/product/variants".
std::optional<std::string> infer_nested_variant_path_by_alias(
    std::span<const FieldMappingRecord> mappings, std::string_view product_node_path) {
  const std::vector<std::string_view> product = segments_of(product_node_path);
  for (const FieldMappingRecord& mapping : mappings) {
    const std::vector<std::string_view> segments =
        segments_of(shared::trim_whitespace(mapping.source_field_path));
    // Comparing whole segments keeps "/products/product2" from passing as inside
    // "/products/product", and ignores a trailing "/" in the product path.
    if (segments.size() <= product.size() ||
        !std::equal(product.begin(), product.end(), segments.begin())) {
      continue;
    }
    for (std::size_t i = product.size(); i < segments.size(); ++i) {
      const std::string folded = shared::normalize_identifier(segments[i]);
      if (std::find(std::begin(kVariantAliases), std::end(kVariantAliases), folded) !=
          std::end(kVariantAliases)) {
        return joined_path(std::span(segments).first(i + 1));
      }
    }
  }
  return std::nullopt;
}

// Produces the variants in the order in which their first elements appear in the record; later
// elements with a known identity key change an existing variant and add none.
NestedVariants build_nested_variants(const NormalizedRecord& product, const XmlRecord& record,
                                     std::span<const FieldMappingRecord> mappings) {
  NestedVariants variants;
  // Each identity key with its variant's place: a product of many variants finds each key at
  // once, not by a walk over every variant before it.
  std::unordered_map<std::string, std::size_t> places;
  std::size_t position = 0;
  for (const XmlRecord& nested : record.variants()) {
    // Starting from the product's record lets an element that states only its size and stock
    // inherit the rest, such as the price, from the product.
    NormalizedRecord variant = product;
    for (auto& [field, value] : normalize_record(nested, mappings)) variant[field] = value;
    if (!take_numbered_options(variant, nested)) take_attribute_options(variant, nested);
    const bool sku_from_barcode = take_common_fields(variant, nested, mappings);
    drop_option_word_code(variant);
    // The position advances for every element, merged ones included, so index keys do not repeat.
    // The size passed here is the place the variant takes if it is added.
    const auto [place, added] =
        places.try_emplace(identity_key(variant, position++), variants.records.size());
    if (added) {
      variants.records.push_back(std::move(variant));
      // Records and origins grow together, so the same index serves both. The origin is the
      // variant's first element and points at the nested XmlRecord, which must outlive the result.
      variants.origins.push_back({&nested, sku_from_barcode});
    } else {
      merge_into(variants.records[place->second], variant);
    }
  }
  return variants;
}

// Returns the records alone for callers that need neither the source elements nor the note on
// where the SKU came from.
std::vector<NormalizedRecord> build_nested_variant_normalized_records(
    const NormalizedRecord& product, const XmlRecord& record,
    std::span<const FieldMappingRecord> mappings) {
  return build_nested_variants(product, record, mappings).records;
}

}  // namespace kalvento::core::import
