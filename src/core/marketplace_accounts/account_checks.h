#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/database/connection.h"
#include "core/marketplaces/published_listing_reader.h"
#include "platform/keyring.h"

namespace kalvento::core::marketplace_accounts {

// The marketplaces screen's checks of a saved account, active or not. Neither writes anything.

struct TestMarketplaceAccountRequest {
  std::int64_t account_id = 0;
};

struct TestMarketplaceAccountResult {
  bool success = true;  // every failure is an error text instead
  std::string marketplace_name;
  std::string message;
  std::uint64_t category_count = 0;  // 0 for Trendyol, which is tested without its catalog
  std::uint64_t brand_count = 0;
};

struct PublishedProductCountsRequest {
  std::int64_t account_id = 0;
};

void from_json(const nlohmann::json& in, TestMarketplaceAccountRequest& request);
void from_json(const nlohmann::json& in, PublishedProductCountsRequest& request);
void to_json(nlohmann::ordered_json& out, const TestMarketplaceAccountResult& result);

// The account's adapter tests the connection: Trendyol's sends one small authenticated request
// (an account without settings passes untested); the others read their catalog, live or local as
// the settings say, and report the counts.
TestMarketplaceAccountResult test_marketplace_account(const database::PoolHandle& db,
                                                      platform::Keyring& keyring,
                                                      const TestMarketplaceAccountRequest& request);

// The approved listing counts of a Trendyol account, read by its adapter.
marketplaces::PublishedProductCounts get_trendyol_published_product_counts(
    const database::PoolHandle& db, platform::Keyring& keyring,
    const PublishedProductCountsRequest& request);

}  // namespace kalvento::core::marketplace_accounts
