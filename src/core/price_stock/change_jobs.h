#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <set>
#include <string>

namespace kalvento::core::price_stock {

// A feed source's price and stock update policy (`price_stock_update_policy`): which changes its
// imports queue, with which job scope, and the label its summary names. "stock_only" takes the
// changes that include stock; "report_only" queues nothing; any other value takes every price and
// stock change.
struct PriceStockPolicy {
  bool report_only = false;
  // The change types taken, as a condition on `c` (product_changes).
  const char* change_types = "c.change_type IN ('price', 'stock', 'price_stock')";
  const char* scope = "price_stock";
  const char* label = "fiyat ve stok";
};

PriceStockPolicy price_stock_policy_of(const std::string& value);

// Queues on `db`, inside the caller's write transaction, the pending changes of the products
// that the policy takes: one `sync_price_stock` job per such product and marketplace it is listed
// on, unless an equal one is pending or running. Each product that got a job has those changes
// marked queued with the job queued last for it, and each of its queued changes gets an
// "auto_queued" history row. Written in the transaction that wrote the changes, a change and the
// job that sends it commit together or not at all. Answers the number of jobs queued; under
// "report_only" none.
std::uint64_t queue_changed_products(SQLite::Database& db, const PriceStockPolicy& policy,
                                     const std::set<std::int64_t>& product_ids,
                                     const std::string& now);

}  // namespace kalvento::core::price_stock
