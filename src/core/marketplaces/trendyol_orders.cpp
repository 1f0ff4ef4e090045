/*
 * Reads Trendyol's orders page by page into one list, newest change first. The account's settings
 * choose the path and where the orders and their lines sit in the answer, while the options give
 * the limit, date window and status. The limit fixes the page size and the largest number of pages
 * before the first request; the loop then ends early once a page proves to be the last. An
 * exception on any page or order ends the read without a partial list.
 */
#include "core/marketplaces/trendyol_orders.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/marketplaces/marketplace_requests.h"
#include "core/marketplaces/order_reader.h"
#include "core/marketplaces/response_fields.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/shared/ascii_case.h"
#include "core/shared/trim.h"

namespace kalvento::core::marketplaces {
namespace {

constexpr std::uint64_t kMaxOrderLimit = 5000;
constexpr std::uint64_t kMaxPageSize = 200;

// A blank setting counts as none. The sellerless form is replaced by the default path, which
// carries the supplier id.
std::string order_path(const MarketplaceHttpSettings& settings) {
  const bool given = settings.order_path && !shared::trim_whitespace(*settings.order_path).empty();
  if (!given || *settings.order_path == kTrendyolSellerlessOrdersPath) {
    return std::string(kTrendyolOrdersPath);
  }
  return *settings.order_path;
}

// " ALL " and a blank status both mean no filter, while " Created " becomes "Created" with its
// case kept.
std::optional<std::string> status_filter(const std::optional<std::string>& status) {
  if (!status) return std::nullopt;
  const std::string_view trimmed = shared::trim_whitespace(*status);
  if (trimmed.empty() || shared::ascii_lowercase(trimmed) == "all") return std::nullopt;
  return std::string(trimmed);
}

// Whether the page was the last one: a short page, or the answer says so.
bool is_last_page(const nlohmann::json& answer, std::uint64_t page, std::size_t orders,
                  std::uint64_t page_size) {
  if (orders == 0 || orders < page_size) return true;
  if (optional_bool_field(answer, {"last", "isLastPage"}).value_or(false)) return true;
  // Pages count from zero, so with a total of 3 the page numbered 2 is the last (2 + 1 >= 3). A
  // missing or negative total decides nothing; a negative one would turn into a huge number in the
  // cast.
  const auto total_pages = optional_i64_field(answer, {"totalPages", "total_pages"});
  return total_pages && *total_pages >= 0 && page + 1 >= static_cast<std::uint64_t>(*total_pages);
}

}  // namespace

std::optional<std::vector<MarketplaceOrderPayload>> fetch_trendyol_orders_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    const MarketplaceOrderFetchOptions& options) {
  const auto settings = parse_settings(context.settings);
  if (!settings) return std::nullopt;
  const std::string base_url = shared::required_trimmed(settings->base_url, "base_url");
  const std::string supplier_id = shared::required_trimmed(settings->supplier_id, "supplier_id");
  const MarketplaceCredentials credentials = parse_credentials(context.credentials);
  const std::string path = order_path(*settings);
  // The configured path stands first, ahead of the usual places.
  const std::vector<std::string> array_paths = {settings->order_array_path.value_or("content"),
                                                "orders", "content", "data.orders", "data.content"};
  const std::string items_path = settings->order_items_path.value_or("lines");

  // A limit of 0 becomes 1, and 9000 becomes 5000.
  const std::uint64_t limit = std::clamp<std::uint64_t>(options.limit, 1, kMaxOrderLimit);
  const std::uint64_t page_size = std::min(limit, kMaxPageSize);
  // Rounds up: a limit of 450 gives pages of 200 and (450 + 199) / 200 = 3 pages. A limit of 50
  // gives one page of 50.
  const std::uint64_t pages = (limit + page_size - 1) / page_size;
  const std::optional<std::string> status = status_filter(options.status);

  std::vector<MarketplaceOrderPayload> orders;
  // The page bound ends the loop even if no answer ever marks its last page: at most 25 requests,
  // for 5000 orders.
  for (std::uint64_t page = 0; page < pages && orders.size() < limit; ++page) {
    // The descending order matters for the final cut, which drops from the end and so keeps the
    // latest changes.
    std::vector<std::pair<std::string_view, std::string>> query = {
        {"page", std::to_string(page)},
        {"size", std::to_string(page_size)},
        {"orderByField", "PackageLastModifiedDate"},
        {"orderByDirection", "DESC"}};
    if (options.start_date_ms)
      query.emplace_back("startDate", std::to_string(*options.start_date_ms));
    if (options.end_date_ms) query.emplace_back("endDate", std::to_string(*options.end_date_ms));
    if (status) query.emplace_back("status", *status);
    const nlohmann::json answer = client.get_json(base_url, append_query_string_params(path, query),
                                                  supplier_id, settings->auth_type, credentials);
    const nlohmann::json& page_orders = array_at_any_path(answer, array_paths);
    for (const auto& order : page_orders) {
      orders.push_back(parse_marketplace_order(order, items_path));
    }
    // Takes the size of this page, not the running total, since a short page is what shows the
    // end.
    if (is_last_page(answer, page, page_orders.size(), page_size)) break;
  }
  // The last page can overshoot: three full pages for a limit of 450 hold 600 orders, of which 150
  // are dropped.
  if (orders.size() > limit) orders.resize(limit);
  return orders;
}

}  // namespace kalvento::core::marketplaces
