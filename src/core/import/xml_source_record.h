#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/database/connection.h"

namespace kalvento::core::import {

// The import settings of one feed source, as the import side reads them.
struct XmlSourceRecord {
  std::int64_t id = 0;
  std::int64_t supplier_id = 0;
  std::string source_type;  // "url" or "file" for a feed; the reader refuses any other
  std::optional<std::string> source_url;
  std::optional<std::string> file_path;
  std::optional<std::string> product_node_path;  // analysed from a sample when missing or blank
  std::string missing_product_policy = "passive_stock_zero_after_grace";
  std::int64_t missing_grace_days = 2;
  double missing_drop_threshold_percent = 70;
  std::int64_t missing_send_stock_zero = 1;
  std::int64_t missing_auto_passive = 1;
  std::string price_stock_update_policy = "auto_price_stock";
};

// The source row with this id; fails with the data layer's row-not-found text when there is none,
// and with its decode error when a column holds NULL or a value of another type.
XmlSourceRecord get_xml_source_record(const database::PoolHandle& db, std::int64_t source_id);

}  // namespace kalvento::core::import
