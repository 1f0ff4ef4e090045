#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <string_view>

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

// SQL conditions on an `invoices` row, their columns unqualified; the caller binds
// ?{words_parameter} with bind_prepared_link_words.
//   link_prepared: recorded "submitted" but only prepared;
//   link_sent: recorded "submitted" and really sent;
//   link_not_sent: never sent, failed, or only prepared.
std::string link_prepared_condition(int words_parameter);
std::string link_sent_condition(int words_parameter);
std::string link_not_sent_condition(int words_parameter);

// A link only prepared for a marketplace that sends links live now: it is to be sent for real.
// The invoice's order is `o`; ?{live_parameter} is bound to live_invoice_marketplaces.
std::string link_prepared_for_live_condition(int words_parameter, int live_parameter);

// The links a batch sends: not yet recorded "submitted", or only prepared for a marketplace that
// sends links live now; parameters as above.
std::string link_awaiting_marketplace_condition(int words_parameter, int live_parameter);

void bind_prepared_link_words(SQLite::Statement& statement, int parameter);

// The ids of the marketplaces whose newest active account sends invoice links live, as the text of
// a JSON array ("[]" when none does).
std::string live_invoice_marketplaces(SQLite::Database& db);

}  // namespace kalvento::core::invoices
