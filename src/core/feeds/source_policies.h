#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/feeds/xml_sources.h"
#include "core/profile_scope.h"

namespace kalvento::core::feeds {

// A source's after-import policies and its scheduled price and stock check, all sent together.
struct UpdateXmlSourceMissingPolicyRequest {
  std::int64_t xml_source_id = 0;
  std::string missing_product_policy;
  std::int64_t missing_grace_days = 0;
  double missing_drop_threshold_percent = 0;
  bool missing_send_stock_zero = false;
  bool missing_auto_passive = false;
  std::string price_stock_update_policy;
  bool price_stock_check_enabled = false;
  std::int64_t price_stock_check_interval_minutes = 0;
};

void from_json(const nlohmann::json& in, UpdateXmlSourceMissingPolicyRequest& request);

// Checks every value against its range, in the order of the form, and writes them all in one
// statement; `last_price_stock_checked_at` stays as it is.
XmlSourceDto update_xml_source_missing_policy(const ProfileScope& profile,
                                              const UpdateXmlSourceMissingPolicyRequest& request);

}  // namespace kalvento::core::feeds
