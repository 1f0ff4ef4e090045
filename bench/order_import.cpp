// Times the order import: the fake marketplace's generic shop serves 5,000 orders of three lines
// each to one live account of a fresh profile, and import_marketplace_orders_internal (as the job
// runner calls it, without progress events) stores them. Prints the time, orders and lines per
// second, and the process's peak resident set.
#include "core/orders/order_import.h"

#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>

#include "support/in_process_app.h"
#include "support/process_memory.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
namespace orders = kalvento::core::orders;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The same count sizes the served answer, goes into the import's options and is what the stored
// total must equal at the end, so changing it here keeps all three in step.
constexpr int kOrders = 5'000;
constexpr int kLinesPerOrder = 3;
// Only printed beside the measured time; a slower run still ends normally.
constexpr double kTargetSeconds = 5;

// The generic shop's answer: orders of three lines, a minute apart, in Trendyol's epoch form.
json orders_answer() {
  json list = json::array();
  for (int k = 0; k < kOrders; ++k) {
    json lines = json::array();
    for (int n = 0; n < kLinesPerOrder; ++n) {
      lines.push_back({{"id", fmt::format("L-{}-{}", k, n)},
                       {"productName", fmt::format("Ürün {}", n + 1)},
                       {"barcode", fmt::format("8690{:06}{}", k, n)},
                       {"merchantSku", fmt::format("SKU-{}-{}", k, n)},
                       {"quantity", n + 1},
                       {"price", 49.9 + n},
                       {"vatRate", 20}});
    }
    // The last order is dated 4,999 × 60,000 = 299,940,000 ms after the first, so the dates span
    // about three and a half days.
    list.push_back({{"id", fmt::format("GEN-{}", 100000 + k)},
                    {"orderNumber", std::to_string(20000000 + k)},
                    {"status", "Created"},
                    {"customerName", "Ayşe Yılmaz"},
                    {"customerEmail", "ayse@example.com"},
                    {"shippingAddress", "Atatürk Cad. No: 5, Kadıköy, İstanbul"},
                    {"currency", "TRY"},
                    {"orderDate", 1767225600000 + static_cast<std::int64_t>(k) * 60000},
                    {"lines", lines}});
  }
  return {{"orders", list}};
}

void bench(const fs::path& scratch) {
  // The program is started first because its port is known only from the line it prints. Group 1
  // of the pattern is the whole base URL, which the account needs, and group 2 the port alone, for
  // the control client.
  const kalvento::bench::SpawnedProgram fake(
      KALVENTO_FAKE_MARKETPLACE, {},
      std::regex(R"(Fake marketplace: (http://127\.0\.0\.1:(\d+)))"));
  const std::string base_url = fake.address()[1].str();
  httplib::Client control("127.0.0.1", std::stoi(fake.address()[2].str()));
  const json route = {{"method", "GET"}, {"path", "/orders"}, {"body", orders_answer()}};
  const auto posted = control.Post("/__fake/routes", route.dump(), "application/json");
  // The result is empty when no response came back, so it is tested before its status is read.
  if (!posted || posted->status != 200) throw std::runtime_error("the fake refused the route");

  kalvento::bench::InProcessApp app(scratch / "data");
  // The account's settings travel as JSON text inside the request, hence the dump() below.
  const json settings = {{"base_url", base_url}, {"order_mode", "live"}};
  app.call("save_marketplace_account", {{"request",
                                         {{"marketplace_id", 3},
                                          {"name", "Genel mağaza"},
                                          {"settings", settings.dump()},
                                          {"is_active", true}}}});
  const kalvento::core::ProfileScope profile = app.state()->profile_scope();
  const auto options = orders::marketplace_order_import_options({}, kOrders);

  // The clock starts once the answer, account, profile and options exist, so the time covers the
  // import alone, including its requests to the fake.
  const Clock::time_point started = Clock::now();
  const orders::MarketplaceOrderImportResult result =
      orders::import_marketplace_orders_internal(profile.db, app.keyring(), nullptr, options);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

  fmt::print("{}\n", result.message);
  fmt::print("{:<36} {:8.2f} s   (target <= {} s)\n", "import_marketplace_orders_internal", seconds,
             kTargetSeconds);
  fmt::print("{:<36} {:8.0f}\n", "orders per second",
             static_cast<double>(result.order_count) / seconds);
  fmt::print("{:<36} {:8.0f}\n", "lines per second",
             static_cast<double>(result.item_count) / seconds);
  fmt::print("{:<36} {:8.1f} MiB\n", "peak RSS", kalvento::bench::peak_rss_mib());
  // Checked after printing, so the figures of an incomplete run can still be read. The expected
  // item count is 5,000 × 3 = 15,000.
  if (result.order_count != kOrders || result.item_count != kOrders * kLinesPerOrder) {
    throw std::runtime_error("not every order was stored");
  }
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("order import", bench); }
