#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvento::core::price_stock {

// A publication whose sale the seller closed. Closing ends the publication's price and stock jobs
// still waiting, and until the sale is opened again every price and stock job of it sends stock 0
// as the close did: a job queued earlier and retried later, or one queued by a feed import, must
// not put the listing back on sale against the seller's last decision.
//
// A publish of a closed sale sends stock 0 as well: sending the product again is no decision to
// open the sale, which stays the seller's explicit act.
//
// The decision is one `app_settings` row per product and marketplace, "closed_sale:{product
// id}:{marketplace id}", kept apart from the publication row, whose listing columns the
// marketplace's answers and the listing import overwrite.

// Deletes the closed-sale rows of the product (?1), with the product.
inline constexpr const char* kDeleteClosedSalesOfProductSql =
    "DELETE FROM app_settings WHERE key GLOB 'closed_sale:' || ?1 || ':*'";

// Marks the sale closed and ends the publication's pending `sync_price_stock` jobs other than
// `close_job_id` (the close's own), each "failed" with a note that names the close job, and
// logged; their queued changes end "failed" with the same note, since they were never sent.
void close_sale(SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id,
                std::int64_t close_job_id);

// The seller opened the sale again.
void reopen_sale(SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id);

bool is_sale_closed(SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id);

// The end of the message of a job that sent stock 0 because the sale is closed.
inline constexpr std::string_view kClosedSaleStockNote =
    " Satış kapalı olduğu için stok 0 gönderildi.";

// is_sale_closed as an SQL expression (1 or 0) of a statement's product and marketplace id
// expressions: the one rule of every list, filter and screen that asks whether a sale is closed.
// A listing that sold out by itself, not on sale with stock 0, is not closed.
std::string sale_closed_sql(std::string_view product_id, std::string_view marketplace_id);

}  // namespace kalvento::core::price_stock
