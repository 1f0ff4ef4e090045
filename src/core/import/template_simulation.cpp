/*
 * Previews an import by running a feed's first records through the normalisation and nested
 * variant steps and collecting the results in plain structs. simulate_import_reader() settles the
 * node paths, pulls records from the extractor and passes each to simulate_normalized_record(),
 * which builds one product with its variants and warnings. to_json() then turns the finished
 * simulation into ordered JSON. Warnings exist at two levels: those of a product concern its own
 * data, those of the run concern the walk over the feed.
 */
#include "core/import/template_simulation.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "core/import/nested_variants.h"
#include "core/import/record_extractor.h"
#include "core/import/record_normalization.h"
#include "core/import/xml_analyzer.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

using shared::optional_json;

constexpr std::size_t kDefaultRecords = 5;
constexpr std::size_t kMaxRecords = 20;

// Nested variants and a product standing in as its own variant both pass through here, so the two
// kinds are previewed by the same rules.
SimulatedVariant simulated_variant(const NormalizedRecord& record) {
  SimulatedVariant variant;
  variant.external_variant_code = normalized_value(record, "external_variant_code");
  variant.sku = normalized_value(record, "sku");
  variant.barcode = normalized_value(record, "barcode");
  // Slot 3 has no default name here: a third value without a name shows no name.
  variant.option_1_name = stored_option_name(record, 1);
  variant.option_1_value = normalized_value(record, "option_1_value");
  variant.option_2_name = stored_option_name(record, 2);
  variant.option_2_value = normalized_value(record, "option_2_value");
  variant.option_3_name = stored_option_name(record, 3);
  variant.option_3_value = normalized_value(record, "option_3_value");
  variant.stock_quantity = parse_int(normalized_value(record, "stock_quantity"));
  variant.sale_price = parse_float(normalized_value(record, "sale_price"));
  variant.purchase_price = parse_float(normalized_value(record, "purchase_price"));
  variant.currency = normalized_value(record, "currency");
  variant.tax_rate = parse_float(normalized_value(record, "tax_rate"));
  variant.desi = parse_float(normalized_value(record, "desi"));
  variant.image_url = normalized_value(record, "variant_image_url");
  // The general image is only a fallback: a variant image, when present, wins.
  if (!variant.image_url) variant.image_url = normalized_value(record, "image_url");
  return variant;
}

// Identity as the warning sees it: the plain code, SKU or barcode (so that one variant's code can
// meet another's SKU), else the option values with the position.
std::string variant_identity(const SimulatedVariant& variant, std::size_t position) {
  for (const auto* value : {&variant.external_variant_code, &variant.sku, &variant.barcode}) {
    if (*value) return **value;
  }
  // The position keeps variants without code, SKU and barcode apart: two that share only the value
  // "red" give "red|||0" and "red|||1", so they don't count as duplicates of each other.
  return fmt::format("{}|{}|{}|{}", variant.option_1_value.value_or(""),
                     variant.option_2_value.value_or(""), variant.option_3_value.value_or(""),
                     position);
}

// Each check adds at most one warning, however many variants fail it, and the warnings keep the
// order of the checks. The product's name, images and variants must be filled in before the call.
std::vector<std::string> product_warnings(const SimulatedProduct& product) {
  std::vector<std::string> warnings;
  const auto& variants = product.variants;
  if (!product.name) warnings.emplace_back("Ürün adı boş geliyor.");
  if (product.images.empty()) warnings.emplace_back("Ürün görseli bulunamadı.");
  // A missing price counts like a zero or negative one; testing for absence first keeps the
  // dereference valid.
  if (std::any_of(variants.begin(), variants.end(),
                  [](const auto& v) { return !v.sale_price || *v.sale_price <= 0; })) {
    warnings.emplace_back("Bazı varyantlarda satış fiyatı boş veya sıfır.");
  }
  // Either of the two is enough: a variant is reported only when it has neither SKU nor barcode.
  if (std::any_of(variants.begin(), variants.end(),
                  [](const auto& v) { return !v.sku && !v.barcode; })) {
    warnings.emplace_back("Bazı varyantlarda SKU ve barkod birlikte boş.");
  }
  // A single variant needs no options to be told apart. With several, one value in slot 1 or 2 of
  // one variant is enough to suppress the warning; slot 3 isn't consulted.
  if (variants.size() > 1 && std::none_of(variants.begin(), variants.end(), [](const auto& v) {
        return v.option_1_value || v.option_2_value;
      })) {
    warnings.emplace_back("Varyant var ama seçenek değerleri tespit edilemedi.");
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    // insert() reports false for an identity already in the set, and the first repeat ends the
    // search. A code "A1" on one variant and a SKU "A1" on another without a code meet here.
    if (!seen.insert(variant_identity(variants[i], i)).second) {
      warnings.emplace_back("Aynı ürün içinde tekrar eden varyant kimliği var.");
      break;
    }
  }
  return warnings;
}

// Every key is written whether or not its value is present, and ordered_json keeps the keys in the
// order listed here.
nlohmann::ordered_json variant_json(const SimulatedVariant& variant) {
  return {{"external_variant_code", optional_json(variant.external_variant_code)},
          {"sku", optional_json(variant.sku)},
          {"barcode", optional_json(variant.barcode)},
          {"option_1_name", optional_json(variant.option_1_name)},
          {"option_1_value", optional_json(variant.option_1_value)},
          {"option_2_name", optional_json(variant.option_2_name)},
          {"option_2_value", optional_json(variant.option_2_value)},
          {"option_3_name", optional_json(variant.option_3_name)},
          {"option_3_value", optional_json(variant.option_3_value)},
          {"stock_quantity", optional_json(variant.stock_quantity)},
          {"sale_price", optional_json(variant.sale_price)},
          {"purchase_price", optional_json(variant.purchase_price)},
          {"currency", optional_json(variant.currency)},
          {"tax_rate", optional_json(variant.tax_rate)},
          {"desi", optional_json(variant.desi)},
          {"image_url", optional_json(variant.image_url)}};
}

nlohmann::ordered_json product_json(const SimulatedProduct& product) {
  nlohmann::ordered_json variants = nlohmann::ordered_json::array();
  for (const SimulatedVariant& variant : product.variants)
    variants.push_back(variant_json(variant));
  return {{"name", optional_json(product.name)},
          {"brand", optional_json(product.brand)},
          {"category_path", optional_json(product.category_path)},
          {"external_product_code", optional_json(product.external_product_code)},
          {"group_code", optional_json(product.group_code)},
          {"description", optional_json(product.description)},
          {"images", product.images},
          {"variants", std::move(variants)},
          {"warnings", product.warnings}};
}

}  // namespace

nlohmann::ordered_json to_json(const XmlImportSimulation& simulation) {
  nlohmann::ordered_json products = nlohmann::ordered_json::array();
  for (const SimulatedProduct& product : simulation.products) {
    products.push_back(product_json(product));
  }
  return {{"product_node_path", simulation.product_node_path},
          {"variant_node_path", optional_json(simulation.variant_node_path)},
          {"products", std::move(products)},
          {"warnings", simulation.warnings}};
}

std::size_t simulation_record_limit(std::optional<std::uint64_t> limit) {
  if (!limit) return kDefaultRecords;
  // Clamped while still 64 bits wide, so a huge limit can't be cut off by the cast: 0 gives 1, 7
  // stays 7 and 500 gives 20.
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(*limit, 1, kMaxRecords));
}

XmlImportSimulation simulate_import_reader(const XmlReader& reader, const XmlSourceRecord& source,
                                           std::span<const FieldMappingRecord> mappings,
                                           std::optional<std::uint64_t> limit) {
  const std::size_t wanted = simulation_record_limit(limit);
  XmlImportSimulation simulation;
  // A path of nothing but whitespace counts as none; any other is used exactly as stored, without
  // trimming.
  if (source.product_node_path && !shared::trim_whitespace(*source.product_node_path).empty()) {
    simulation.product_node_path = *source.product_node_path;
  } else {
    simulation.product_node_path = settle_product_node_path(
        XmlAnalyzer::analyze(reader.read_source_sample(source)), kNoNodeCandidateText);
  }
  // The product path must be settled by now, since both the variant path and the extractor are
  // derived from it.
  auto stream = reader.open_import_reader(source, FeedExtent::Sample);
  simulation.variant_node_path = infer_nested_variant_path(mappings, simulation.product_node_path);
  XmlRecordExtractor extractor(std::move(stream), simulation.product_node_path,
                               simulation.variant_node_path);
  // The count is tested before the next read, so no record beyond the wanted number is extracted.
  // A feed that ends earlier simply gives fewer products.
  while (simulation.products.size() < wanted) {
    auto record = extractor.next_record();
    if (!record) break;
    simulation.products.push_back(simulate_normalized_record(*record, mappings));
  }
  // Finding no product is reported as a warning in an otherwise normal result, not as an
  // exception.
  if (simulation.products.empty()) {
    simulation.warnings.emplace_back("Seçilen ürün node path ile örnek ürün bulunamadı.");
  }
  // Products collected before the error stay in the preview, with the error's text beside them.
  if (extractor.error()) simulation.warnings.push_back(extractor.error()->message());
  return simulation;
}

SimulatedProduct simulate_normalized_record(const XmlRecord& record,
                                            std::span<const FieldMappingRecord> mappings) {
  NormalizedRecord normalized = normalize_record(record, mappings);
  // Runs before the nested variants are built, because they are built from the normalised product
  // and would miss defaults applied later.
  apply_product_identity_defaults(normalized, record);
  std::vector<NormalizedRecord> variants =
      build_nested_variant_normalized_records(normalized, record, mappings);
  // A record without nested variants becomes its own single variant, which keeps the list from
  // being empty.
  if (variants.empty()) {
    variants.push_back(normalized);
  } else {
    copy_option_names_to_product(normalized, variants.front());
  }
  SimulatedProduct product;
  product.name = normalized_value(normalized, "name");
  product.brand = normalized_value(normalized, "brand");
  product.category_path = normalized_value(normalized, "category_path");
  product.external_product_code = normalized_value(normalized, "external_product_code");
  product.group_code = normalized_value(normalized, "group_code");
  product.description = normalized_value(normalized, "description");
  product.images = collect_product_image_urls(normalized);
  for (const NormalizedRecord& variant : variants) {
    product.variants.push_back(simulated_variant(variant));
  }
  // Comes after the images and variants, which the checks read, and before the oversized field's
  // text, because this assignment replaces the whole list.
  product.warnings = product_warnings(product);
  if (const std::string* field = record.oversized_field()) {
    product.warnings.push_back(oversized_field_text(*field));
  }
  return product;
}

}  // namespace kalvento::core::import
