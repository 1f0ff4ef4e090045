#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::price_stock {

// A product and one marketplace it is listed on: where a price and stock job goes.
struct MissingStockZeroMarketplaceJobTarget {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  // The only variants the job sends, when only some of the product's variants left its feed;
  // empty: every variant.
  std::vector<std::int64_t> variant_ids;
};

// The key order of a `sync_price_stock` payload text. The feed side writes its keys in
// alphabetical order (`force_stock_zero`, `marketplace_id`, `product_id`, `scope`); the job
// commands write them in the record's order (`product_id`, `marketplace_id`, `force_stock_zero`,
// `scope`). The guarded insert takes only equal texts for duplicates, so each producer keeps the
// order the jobs already queued by it were written in.
enum class PayloadKeyOrder { Alphabetical, Record };

// The payload of a `sync_price_stock` job as compact JSON, `scope` only when one is given and
// `variant_ids` only when the target names variants.
std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope,
                                     PayloadKeyOrder order);

// What a price and stock job fails with when it carries no payload.
inline constexpr std::string_view kMissingPriceStockPayload = "Fiyat/stok job payload bulunamadi.";

// The payload of a `sync_price_stock` job: the product, the marketplace, whether every variant
// goes with stock 0, and the scope ("price_stock", or "stock_only": the price before the newest
// queued price change stays).
struct SyncPriceStockJobPayload {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  bool force_stock_zero = false;
  std::string scope = "price_stock";
  // The only variants to send; empty: every variant of the product.
  std::vector<std::int64_t> variant_ids = {};
};

// The scope a price and stock payload without one takes.
std::string default_price_stock_scope();

// Written in the record's key order; read in any key order, since the feed side writes its
// payloads with sorted keys.
std::string payload_text(const SyncPriceStockJobPayload& payload);
SyncPriceStockJobPayload payload_from_json(const nlohmann::json& in,
                                           const SyncPriceStockJobPayload*);

}  // namespace kalvento::core::price_stock
