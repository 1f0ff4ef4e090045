#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::price_stock {

struct EnqueueXmlPriceStockChangesRequest {
  std::vector<std::int64_t> change_ids;
  std::optional<std::string> scope;  // "price_stock" (absent or blank too) or "stock_only"
};

void from_json(const nlohmann::json& in, EnqueueXmlPriceStockChangesRequest& request);

// What became of one selected change.
struct EnqueueXmlPriceStockChangeItem {
  std::int64_t change_id = 0;
  std::optional<std::int64_t> product_id;
  std::optional<std::string> product_name;
  std::uint64_t marketplace_count = 0;
  std::uint64_t queued_job_count = 0;
  std::string status;  // "queued" or "skipped"
  std::string reason;
  std::optional<std::string> marketplace_names;
};

struct EnqueueXmlPriceStockChangesResult {
  std::uint64_t selected_changes = 0;
  std::uint64_t affected_products = 0;
  std::uint64_t marketplace_jobs_queued = 0;
  std::uint64_t skipped_products = 0;  // the selected changes that were skipped
  std::vector<EnqueueXmlPriceStockChangeItem> items;
  std::string message;
};

void to_json(nlohmann::ordered_json& out, const EnqueueXmlPriceStockChangesResult& result);

// Queues the selected pending or failed changes by hand: one `sync_price_stock` job of the chosen
// scope per product and marketplace it is listed on (a duplicate of a pending or running job is
// not queued again), the changes marked queued with their product's last new job, and a history
// row for each change that got one.
EnqueueXmlPriceStockChangesResult enqueue_xml_price_stock_changes(
    const ProfileScope& profile, const EnqueueXmlPriceStockChangesRequest& request);

}  // namespace kalvento::core::price_stock
