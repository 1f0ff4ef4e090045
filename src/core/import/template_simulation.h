#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/import/field_mappings.h"
#include "core/import/xml_reader.h"
#include "core/import/xml_record.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

struct SimulatedVariant {
  std::optional<std::string> external_variant_code;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_1_name;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_name;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_name;
  std::optional<std::string> option_3_value;
  std::optional<std::int64_t> stock_quantity;
  std::optional<double> sale_price;
  std::optional<double> purchase_price;
  std::optional<std::string> currency;
  std::optional<double> tax_rate;
  std::optional<double> desi;
  std::optional<std::string> image_url;
};

struct SimulatedProduct {
  std::optional<std::string> name;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::optional<std::string> external_product_code;
  std::optional<std::string> group_code;
  std::optional<std::string> description;
  std::vector<std::string> images;
  std::vector<SimulatedVariant> variants;  // at least one
  std::vector<std::string> warnings;
};

// A preview of what an import would make of a feed's first products.
struct XmlImportSimulation {
  std::string product_node_path;
  std::optional<std::string> variant_node_path;
  std::vector<SimulatedProduct> products;
  std::vector<std::string> warnings;
};

nlohmann::ordered_json to_json(const XmlImportSimulation& simulation);

// How many products a simulation previews: 5 without a limit, at least 1 and at most 20.
std::size_t simulation_record_limit(std::optional<std::uint64_t> limit);

// Reads the source's feed as an import would (at most its first 64 MiB) and previews its first
// products under the mappings. Without a product node path of its own, the source's sample is
// analysed and its best node candidate used. Writes nothing; a downloaded feed leaves no file.
// Fails with the reader's texts and settle_product_node_path's; a walk that ended by an error
// adds that error's text to the run's warnings.
XmlImportSimulation simulate_import_reader(const XmlReader& reader, const XmlSourceRecord& source,
                                           std::span<const FieldMappingRecord> mappings,
                                           std::optional<std::uint64_t> limit);

// The preview of one product record: the product with its image list, its variants (the nested
// ones, or the product itself) and warnings about missing or doubtful data.
SimulatedProduct simulate_normalized_record(const XmlRecord& record,
                                            std::span<const FieldMappingRecord> mappings);

}  // namespace kalvento::core::import
