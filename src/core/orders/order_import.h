#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "core/marketplaces/marketplace_records.h"
#include "core/shared/import_progress.h"
#include "platform/keyring.h"

namespace kalvento::core::orders {

// The import of the recent orders of every active marketplace account, with their lines, into the
// profile's own database. The import writes the orders and their lines and never changes an
// order's invoice status once the row exists.

inline constexpr const char* kOrderImportProgressEvent = "marketplace-orders-import-progress";

// What the user asks the import for; every field may be left out, other keys are ignored.
struct MarketplaceOrderImportRequest {
  std::optional<std::int64_t> limit;      // orders per account
  std::optional<std::int64_t> days_back;  // length of the order window
  std::optional<std::string> status;      // a marketplace order status
};

struct MarketplaceOrderImportResult {
  std::uint64_t marketplace_count = 0;  // active accounts processed
  std::uint64_t order_count = 0;
  std::uint64_t item_count = 0;
  std::string message;
};

void from_json(const nlohmann::json& in, MarketplaceOrderImportRequest& request);
void to_json(nlohmann::ordered_json& out, const MarketplaceOrderImportResult& result);

// The fetch options of a request: a window of `days_back` days (1 to 90, 7 when absent) that ends
// now; the trimmed status, none for a blank one or "all" in any ASCII case; the request's limit,
// else the fallback limit, 1 to 5000 (500 when neither is given).
marketplaces::MarketplaceOrderFetchOptions marketplace_order_import_options(
    const MarketplaceOrderImportRequest& request, std::optional<std::int64_t> fallback_limit);

// Every active account of every active marketplace, by marketplace name, account name and id:
// its orders fetched through the marketplace's adapter and stored one by one. The first failure
// (credentials, a fetch, an order) ends the import with its error; the orders stored before it
// stay. With a progress emitter the run reports "start", "fetch", "process" and "complete"; the
// job runner passes none.
MarketplaceOrderImportResult import_marketplace_orders_internal(
    const database::PoolHandle& db, platform::Keyring& keyring,
    shared::ImportProgressEmitter* progress,
    const marketplaces::MarketplaceOrderFetchOptions& options);

// Stores one order and its lines in one immediate transaction: the marketplace's order id finds
// the row, which is updated (its invoice status and creation time kept, its lines replaced) or
// inserted as "pending". Answers the number of lines. An order with a blank id or without lines
// is refused before anything is written.
std::size_t upsert_marketplace_order(SQLite::Database& db, std::int64_t marketplace_id,
                                     const std::string& marketplace_code,
                                     const marketplaces::MarketplaceOrderPayload& order);

// The order time as the database keeps it: RFC 3339 UTC with "+00:00" for a date-time with an
// offset or for epoch milliseconds (Trendyol's form), so that orders compare and sort by text
// whatever their marketplace wrote; a text that reads as neither is kept as it came.
std::optional<std::string> stored_order_time(const std::optional<std::string>& delivered);

}  // namespace kalvento::core::orders
