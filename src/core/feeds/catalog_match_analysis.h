#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/database/connection.h"
#include "core/feeds/catalog_preparation.h"

namespace kalvento::core::feeds {

struct AnalyzeXmlCatalogMatchesRequest {
  std::int64_t xml_source_id = 0;
};

void from_json(const nlohmann::json& in, AnalyzeXmlCatalogMatchesRequest& request);

// Reads the source's whole feed once, through its field mappings, and counts its distinct
// category paths and brands per product record and its option names and values per variant
// record. Each value is scored against the local catalog: a stored decision of the source wins,
// else the best suggestion is proposed from 90 (categories) or 60 (brands, options, option
// values), else the value is to be created. Lists go by count, most first, equal counts in byte
// order. Writes nothing; `apply_summary` stays empty.
//
// Fails with "Katalog eşleştirmesi için önce alan eşleştirmesi yapılmalıdır." without mappings,
// "XML içinde ürün node adayı bulunamadı." when neither the source nor a sample of its feed
// gives a product node, and with the reader's or the database's text otherwise.
XmlCatalogPreparation analyze_xml_catalog_matches(const database::PoolHandle& db,
                                                  std::int64_t source_id);

}  // namespace kalvento::core::feeds
