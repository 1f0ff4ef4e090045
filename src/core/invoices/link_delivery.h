#pragma once

#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/database/workload_indexes.h"
#include "core/marketplaces/local_results.h"

namespace kalvento::core::invoices {

// Whether an invoice's link reached its marketplace. A link that the adapter only prepared locally
// (the account's invoice submission was not live) is recorded "submitted" with the prepared
// link's words in its message (marketplaces::kLocallyPreparedLinkWords). Nothing was sent, so it
// never counts as sent, and it goes out for real once its marketplace sends links live.

// A link recorded "submitted" whose message carries the prepared link's words: nothing was sent.
bool is_locally_prepared_link(std::string_view submission_message);

// Whether the account's settings send invoice links to the live marketplace. Settings that do not
// read are left to the adapter, which refuses them with its own text.
bool sends_invoice_links_live(const std::optional<std::string>& settings);

// The same test in SQL, on an `invoices` row with its columns unqualified. The words are written
// into the text, and the text is the condition of the workload index of prepared links, so that
// the index finds them without reading every sent invoice.
inline constexpr std::string_view kLinkPreparedCondition = database::kPreparedLinksIndexCondition;

namespace detail {
// Whether `sql` holds `words` as an SQL text literal's content (each quote doubled).
constexpr bool quotes_words(std::string_view sql, std::string_view words) {
  for (std::size_t start = 0; start < sql.size(); ++start) {
    std::size_t at = start;
    bool found = true;
    for (const char c : words) {
      const std::size_t width = c == '\'' ? 2 : 1;
      if (sql.substr(at, width) != std::string_view(c == '\'' ? "''" : &c, width)) {
        found = false;
        break;
      }
      at += width;
    }
    if (found) return true;
  }
  return false;
}
}  // namespace detail

static_assert(detail::quotes_words(kLinkPreparedCondition, marketplaces::kLocallyPreparedLinkWords),
              "the SQL test of a prepared link must carry the adapters' prepared link words");

// Further SQL conditions on an `invoices` row, their columns unqualified:
//   link_sent: recorded "submitted" and really sent;
//   link_not_sent: never sent, failed, or only prepared.
std::string link_sent_condition();
std::string link_not_sent_condition();

// A link only prepared for a marketplace that sends links live now: it is to be sent for real.
// The invoice's order is `o`; ?{live_parameter} is bound to live_invoice_marketplaces.
std::string link_prepared_for_live_condition(int live_parameter);

// The links a batch sends: not yet recorded "submitted", or only prepared for a marketplace that
// sends links live now; the parameter as above.
std::string link_awaiting_marketplace_condition(int live_parameter);

// The ids of the marketplaces whose newest active account sends invoice links live, as the text of
// a JSON array ("[]" when none does).
std::string live_invoice_marketplaces(SQLite::Database& db);

}  // namespace kalvento::core::invoices
