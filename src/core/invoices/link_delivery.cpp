/*
 * Tells links that were really sent from links only prepared, and finds the marketplaces that send
 * live. The SQL builders return parenthesized fragments to be joined into a larger WHERE clause.
 * Where one takes a parameter number, the caller binds the text of live_invoice_marketplaces
 * there.
 */
#include "core/invoices/link_delivery.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/database/sql_values.h"
#include "core/marketplaces/marketplace_settings.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {

bool is_locally_prepared_link(std::string_view submission_message) {
  return submission_message.find(marketplaces::kLocallyPreparedLinkWords) != std::string_view::npos;
}

bool sends_invoice_links_live(const std::optional<std::string>& settings) {
  try {
    const auto parsed = marketplaces::parse_settings(settings);
    // Settings that parse to nothing count as not live, like those that throw a UserError.
    return parsed && marketplaces::is_live(parsed->invoice_submission_mode);
  } catch (const UserError&) {
    return false;
  }
}

std::string link_sent_condition() {
  return fmt::format("(marketplace_submission_status = 'submitted' AND NOT {})",
                     kLinkPreparedCondition);
}

// COALESCE is needed because NULL != 'submitted' is NULL in SQL, and WHERE would drop an invoice
// without a status.
std::string link_not_sent_condition() {
  return fmt::format(
      "(COALESCE(marketplace_submission_status, 'not_submitted') != 'submitted' OR {})",
      kLinkPreparedCondition);
}

// With "[3,7]" bound, json_each yields the rows 3 and 7; "[]" yields none, so no prepared link
// matches.
std::string link_prepared_for_live_condition(int live_parameter) {
  return fmt::format("({} AND o.marketplace_id IN (SELECT value FROM json_each(?{})))",
                     kLinkPreparedCondition, live_parameter);
}

std::string link_awaiting_marketplace_condition(int live_parameter) {
  return fmt::format(
      "(COALESCE(marketplace_submission_status, 'not_submitted') != 'submitted' OR {})",
      link_prepared_for_live_condition(live_parameter));
}

std::string live_invoice_marketplaces(SQLite::Database& db) {
  // Each marketplace is judged by its newest active account, the one its links are sent through.
  SQLite::Statement query(db, R"(
    SELECT m.id,
           (SELECT a.settings FROM marketplace_accounts a
            WHERE a.marketplace_id = m.id AND a.is_active = 1
            ORDER BY a.updated_at DESC, a.id DESC
            LIMIT 1)
    FROM marketplaces m)");
  nlohmann::json live = nlohmann::json::array();
  while (query.executeStep()) {
    // A marketplace without an active account reads as NULL here, the same as an account without
    // settings.
    if (sends_invoice_links_live(database::optional_text(query.getColumn(1)))) {
      live.push_back(query.getColumn(0).getInt64());
    }
  }
  return live.dump();
}

}  // namespace kalvento::core::invoices
