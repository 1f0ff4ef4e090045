#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/marketplace_accounts/listing_matching.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/shared/import_progress.h"
#include "platform/keyring.h"

namespace kalvento::core::listing_import {

// The import of the listings a seller already has approved on Trendyol: counts, the listing
// pages, then each listing matched to a local variant, created as a local product, left for a
// match by hand (a preview creates nothing) or left alone when passive, archived or deleted.

inline constexpr const char* kPublishedImportProgressEvent = "published-products-import-progress";

struct ImportPublishedProductsRequest {
  std::int64_t account_id = 0;
  bool create_missing = false;
  std::optional<std::uint64_t> max_pages;  // none: no limit from the caller
};

struct ImportPublishedProductsResult {
  std::optional<marketplaces::PublishedProductCounts> counts;
  std::uint64_t fetched_products = 0;  // listings read
  std::uint64_t fetched_variants = 0;  // the same number
  std::uint64_t auto_matched_variants = 0;
  std::uint64_t created_products = 0;  // local products inserted
  std::uint64_t created_variants = 0;  // listings that went through creation
  std::uint64_t manual_review_products = 0;
  std::uint64_t ignored_products = 0;
  std::vector<marketplace_accounts::PublishedProductImportItemDto>
      items;  // one per listing, in processing order
  std::string message;
};

void from_json(const nlohmann::json& in, ImportPublishedProductsRequest& request);
void to_json(nlohmann::ordered_json& out, const ImportPublishedProductsResult& result);

// How the listing pages are read, from the counted number of products.
struct PublishedPagePlan {
  static constexpr std::uint64_t kPageSize = 100;
  // Trendyol numbers pages only within its first 20,000 products; beyond, the next-page token.
  static constexpr std::uint64_t kNumberedWindow = 20'000;

  std::uint64_t pages = 1;           // what the count implies, at least 1
  std::uint64_t page_limit = 1;      // pages read at most, 1 to 500
  std::uint64_t numbered_pages = 1;  // read by number, in parallel, at most 200
  std::uint64_t parallel_tasks = 1;  // 1 to 10, by the count
};

PublishedPagePlan plan_published_pages(std::uint64_t total, std::optional<std::uint64_t> max_pages);

// The listings of the account's approved products, in page order. The plan and the stop rules
// count the products of the pages (what Trendyol's total counts); a product with variants gives
// one listing per variant. Reports "fetch" progress; a page that fails ends the read with its
// UserError.
std::vector<marketplaces::PublishedMarketplaceProduct> fetch_published_listings(
    const marketplaces::PublishedListingSource& source,
    const marketplaces::MarketplaceAccountContext& context, std::uint64_t total,
    const PublishedPagePlan& plan, shared::ImportProgressEmitter& progress);

// The whole run on the profile's own database. Every failure is a UserError (or the database's
// error); after it no further progress is sent. Listings created before a failure stay.
ImportPublishedProductsResult import_trendyol_published_products(
    const database::PoolHandle& db, platform::Keyring& keyring,
    shared::ImportProgressEmitter& progress, const ImportPublishedProductsRequest& request);

}  // namespace kalvento::core::listing_import
