/*
 * Fetches orders from the active marketplace accounts and stores them with their lines, updating
 * an order that is already there. import_marketplace_orders_internal wraps run_import, which lists
 * the accounts and, for one after another, fetches the orders in full and then passes them singly
 * to an OrderWriter. Each order commits on its own, so those stored before a failure stay, while
 * the exception ends the whole run. Callers can get bounded options from
 * marketplace_order_import_options; the progress emitter may be null.
 */
#include "core/orders/order_import.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/database/checkpoint_interval.h"
#include "core/database/sql_values.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/shared/ascii_case.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::orders {
namespace {

using Delivery = shared::ImportProgressEmitter::Delivery;
using database::optional_text;
using marketplaces::MarketplaceOrderFetchOptions;
using marketplaces::MarketplaceOrderPayload;

// A request without days_back gets 7 days; a value outside 1 to 90 is moved to the nearer end, so
// 0 becomes 1 and 200 becomes 90.
constexpr std::int64_t kDefaultDays = 7;
constexpr std::int64_t kMaxDays = 90;
// Used only when neither the request nor the caller's fallback gives a limit.
constexpr std::int64_t kDefaultLimit = 500;
constexpr std::int64_t kMaxLimit = 5000;
// Each order is its own transaction: the log is copied back less often meanwhile.
constexpr int kImportCheckpointPages = 10'000;

// One active account with its marketplace, as the import walks them.
struct MarketplaceAccountImportRow {
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  std::string marketplace_name;
  std::int64_t account_id = 0;
  std::string account_name;
  // Still encrypted in this row; it is passed on together with the keyring when the account's
  // context is built.
  std::optional<std::string> credentials_encrypted;
  std::optional<std::string> settings;
};

// Copies the rows out, so the connection is back in the pool before the first fetch, and an
// account switched on or off during the run does not change the list being walked.
std::vector<MarketplaceAccountImportRow> active_accounts(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  // Both flags must be 1: an active account of an inactive marketplace is skipped. The id as last
  // sort key fixes the order of accounts that share a name.
  SQLite::Statement query(*connection, R"(
    SELECT m.id, m.code, m.name, a.id, a.name, a.credentials_encrypted, a.settings
    FROM marketplace_accounts a
    JOIN marketplaces m ON m.id = a.marketplace_id
    WHERE a.is_active = 1 AND m.is_active = 1
    ORDER BY m.name ASC, a.name ASC, a.id ASC)");
  std::vector<MarketplaceAccountImportRow> accounts;
  while (query.executeStep()) {
    accounts.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                        query.getColumn(2).getString(), query.getColumn(3).getInt64(),
                        query.getColumn(4).getString(), optional_text(query.getColumn(5)),
                        optional_text(query.getColumn(6))});
  }
  return accounts;
}

// The inner braces fill their target by position. The account id and the marketplace id are both
// 64-bit integers, so swapping them would still compile.
marketplaces::MarketplaceAccountContext marketplace_context_from_account(
    platform::Keyring& keyring, const MarketplaceAccountImportRow& account) {
  return marketplace_accounts::account_context(
      keyring, {account.account_id, account.marketplace_id, account.marketplace_code,
                account.marketplace_name, account.credentials_encrypted, account.settings});
}

// Lets the import run without an emitter, so its callers need no null checks. The closing
// "complete" is the one step that asks for Delivery::Now.
void emit_order_import_progress(shared::ImportProgressEmitter* progress, std::string phase,
                                std::string message, std::uint64_t current, std::uint64_t total,
                                Delivery delivery = Delivery::Throttled) {
  if (progress == nullptr) return;
  progress->emit_import_progress(std::move(phase), std::move(message), current, total, delivery);
}

// The statements that store orders on one connection, prepared once for all of them.
class OrderWriter {
 public:
  // The UPDATE and the INSERT give ?1 to ?15 the same meaning, so upsert can bind them with one
  // call; a column added to one has to take the same number in the other. The UPDATE leaves
  // invoice_status and created_at alone, so importing an order again does not set its invoice back
  // to 'pending'.
  explicit OrderWriter(SQLite::Database& db)
      : db_(db),
        find_(db, R"(
          SELECT id FROM marketplace_orders WHERE marketplace_id = ?1 AND marketplace_order_id = ?2)"),
        update_(db, R"(
          UPDATE marketplace_orders
          SET marketplace_code = ?1, order_number = ?2, status = ?3, buyer_name = ?4,
              buyer_tax_number = ?5, buyer_email = ?6, buyer_phone = ?7, shipping_address = ?8,
              billing_address = ?9, currency = ?10, gross_total = ?11, tax_total = ?12,
              discount_total = ?13, ordered_at = ?14, updated_at = ?15
          WHERE id = ?16)"),
        insert_(db, R"(
          INSERT INTO marketplace_orders
            (marketplace_code, order_number, status, buyer_name, buyer_tax_number, buyer_email,
             buyer_phone, shipping_address, billing_address, currency, gross_total, tax_total,
             discount_total, ordered_at, updated_at, marketplace_id, marketplace_order_id,
             invoice_status, created_at)
          VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17,
                  'pending', ?15))"),
        delete_lines_(db, "DELETE FROM marketplace_order_items WHERE order_id = ?1"),
        insert_line_(db, R"(
          INSERT INTO marketplace_order_items
            (order_id, marketplace_line_id, sku, barcode, product_name, quantity, unit_price,
             tax_rate, tax_amount, line_total, created_at)
          VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))") {}

  // Stores one order with its lines and returns the number of lines. The checks come before the
  // transaction, so a refused order takes no write lock; an exception after that point rolls the
  // order back as a whole.
  std::size_t upsert(std::int64_t marketplace_id, const std::string& marketplace_code,
                     const MarketplaceOrderPayload& order) {
    if (shared::trim_whitespace(order.marketplace_order_id).empty()) {
      throw UserError("Pazaryeri sipariş id boş olamaz.");
    }
    // On an update the stored lines are deleted first, so accepting an empty list would leave a
    // known order without any.
    if (order.items.empty()) {
      throw UserError(
          fmt::format("Sipariş kalemsiz içeri alınamaz: {}", order.marketplace_order_id));
    }
    // Read once, so that a new order's created_at and updated_at and the created_at of its lines
    // are the same moment.
    const std::string now = shared::now_rfc3339();
    // Immediate: a second import storing the same order waits here for this one to commit, then
    // finds its row, instead of both inserting and one meeting the UNIQUE key.
    SQLite::Transaction transaction(db_, SQLite::TransactionBehavior::IMMEDIATE);
    // SQLite refuses to bind to a statement that is still being stepped, so each statement is
    // reset before it gets new values.
    find_.reset();
    database::bind_values(find_, marketplace_id, order.marketplace_order_id);
    std::optional<std::int64_t> order_id;
    if (find_.executeStep()) order_id = find_.getColumn(0).getInt64();
    // The id has been copied out. Left unfinished, this SELECT would keep its read open beyond the
    // commit, until the next call.
    find_.reset();

    SQLite::Statement& write = order_id ? update_ : insert_;
    write.reset();
    database::bind_values(write, marketplace_code, order.order_number, order.status,
                          order.buyer_name, order.buyer_tax_number, order.buyer_email,
                          order.buyer_phone, order.shipping_address, order.billing_address,
                          order.currency, order.gross_total, order.tax_total, order.discount_total,
                          stored_order_time(order.ordered_at), now);
    // From ?16 on the statements differ: the UPDATE takes the row's id, the INSERT the marketplace
    // id and the marketplace's order id.
    if (order_id) {
      write.bind(16, *order_id);
    } else {
      write.bind(16, marketplace_id);
      write.bind(17, order.marketplace_order_id);
    }
    write.exec();
    // Lines are replaced, not compared: if three are stored and two are delivered, two remain.
    if (order_id) {
      delete_lines_.reset();
      delete_lines_.bind(1, *order_id);
      delete_lines_.exec();
    } else {
      // Has to be read before the loop below, because each line inserted there changes the
      // connection's last row id.
      order_id = db_.getLastInsertRowid();
    }

    for (const marketplaces::MarketplaceOrderItemPayload& line : order.items) {
      insert_line_.reset();
      database::bind_values(insert_line_, *order_id, line.marketplace_line_id, line.sku,
                            line.barcode, line.product_name, line.quantity, line.unit_price,
                            line.tax_rate, line.tax_amount, line.line_total, now);
      insert_line_.exec();
    }
    // Makes the header, the deletion and the new lines visible together, so other connections do
    // not see the order between its old and new lines. Without this call the transaction's
    // destructor would roll everything back.
    transaction.commit();
    return order.items.size();
  }

 private:
  // Only a reference: the database has to outlive the writer, whose statements belong to it.
  SQLite::Database& db_;
  SQLite::Statement find_;
  SQLite::Statement update_;
  SQLite::Statement insert_;
  SQLite::Statement delete_lines_;
  SQLite::Statement insert_line_;
};

MarketplaceOrderImportResult run_import(const database::PoolHandle& db, platform::Keyring& keyring,
                                        shared::ImportProgressEmitter* progress,
                                        const MarketplaceOrderFetchOptions& options) {
  // Bounds the number in the message only; the adapter receives the options as they came. A limit
  // of 0 is shown as 1.
  const std::uint64_t shown_limit =
      std::clamp<std::uint64_t>(options.limit, 1, static_cast<std::uint64_t>(kMaxLimit));
  emit_order_import_progress(
      progress, "start",
      fmt::format("Aktif pazaryeri hesapları aranıyor. Hesap başına en fazla {} sipariş kontrol "
                  "edilecek.",
                  shown_limit),
      0, 1);

  const std::vector<MarketplaceAccountImportRow> accounts = active_accounts(db);
  const std::uint64_t n = accounts.size();
  MarketplaceOrderImportResult result;
  result.marketplace_count = n;
  for (std::uint64_t i = 0; i < n; ++i) {
    const MarketplaceAccountImportRow& account = accounts[i];
    // The text counts from 1 and the progress value from 0: the first of two accounts reads "1 /
    // 2" but reports 0 of 2, as none is finished yet.
    emit_order_import_progress(progress, "fetch",
                               fmt::format("{} / {} hesap kontrol ediliyor: {} - {}.", i + 1, n,
                                           account.marketplace_name, account.account_name),
                               i, std::max<std::uint64_t>(n, 1));
    const marketplaces::MarketplaceAccountContext context =
        marketplace_context_from_account(keyring, account);
    // The fetch comes before a connection is acquired, so waiting for the marketplace holds none
    // from the pool. An exception here also leaves the remaining accounts unvisited.
    const std::vector<MarketplaceOrderPayload> fetched =
        marketplaces::marketplace_adapter_for(account.marketplace_code)
            ->fetch_orders_with_options(context, options);

    const std::uint64_t m = std::max<std::uint64_t>(fetched.size(), 1);
    // Locals are destroyed in reverse order: the writer's statements go first, then the checkpoint
    // interval, and the connection they both use goes last.
    database::PooledConnection connection = db->acquire();
    const database::CheckpointInterval wide(*connection, kImportCheckpointPages);
    OrderWriter writer(*connection);
    // Counts from 1 so that the progress ends at m of m, hence the k - 1 in the index.
    for (std::uint64_t k = 1; k <= fetched.size(); ++k) {
      emit_order_import_progress(progress, "process",
                                 fmt::format("{} hesabı işleniyor. {} / {} sipariş kontrol edildi.",
                                             account.marketplace_name, k, m),
                                 k, m);
      result.item_count +=
          writer.upsert(account.marketplace_id, account.marketplace_code, fetched[k - 1]);
      ++result.order_count;
    }
  }

  // Keeps the closing progress from being 0 of 0: no orders gives 1 of 1, twelve give 12 of 12.
  const std::uint64_t done = std::max<std::uint64_t>(result.order_count, 1);
  emit_order_import_progress(progress, "complete",
                             fmt::format("{} sipariş ve {} kalem aktif pazaryerlerinden içeri "
                                         "alındı.",
                                         result.order_count, result.item_count),
                             done, done, Delivery::Now);
  // The first text is for no active account at all. Two accounts without new orders get the
  // second, with 2, 0 and 0.
  result.message =
      n == 0 ? "Sipariş importu için aktif pazaryeri hesabı yok."
             : fmt::format("{} aktif pazaryeri hesabından {} sipariş ve {} kalem içeri alındı.", n,
                           result.order_count, result.item_count);
  return result;
}

}  // namespace

// Takes the values unchecked; marketplace_order_import_options bounds the numbers and handles a
// blank status.
void from_json(const nlohmann::json& in, MarketplaceOrderImportRequest& request) {
  request.limit = shared::optional_field<std::int64_t>(in, "limit");
  request.days_back = shared::optional_field<std::int64_t>(in, "days_back");
  request.status = shared::optional_field<std::string>(in, "status");
}

void to_json(nlohmann::ordered_json& out, const MarketplaceOrderImportResult& result) {
  out = nlohmann::ordered_json{{"marketplace_count", result.marketplace_count},
                               {"order_count", result.order_count},
                               {"item_count", result.item_count},
                               {"message", result.message}};
}

MarketplaceOrderFetchOptions marketplace_order_import_options(
    const MarketplaceOrderImportRequest& request, std::optional<std::int64_t> fallback_limit) {
  using namespace std::chrono;
  // Clamped before the multiplication below, so a huge days_back cannot overflow it. Seven days
  // make 604,800,000 ms; ninety make 7,776,000,000, more than 32 bits hold.
  const std::int64_t days =
      std::clamp<std::int64_t>(request.days_back.value_or(kDefaultDays), 1, kMaxDays);
  const std::int64_t now_ms = duration_cast<milliseconds>(shared::now().time_since_epoch()).count();
  MarketplaceOrderFetchOptions options;
  options.end_date_ms = now_ms;
  options.start_date_ms = now_ms - days * 86'400 * 1000;
  // A missing or blank status, or "all" in any case, leaves the filter unset, so " ALL " sets
  // none, while " Shipped " becomes "Shipped" with its case kept.
  if (request.status) {
    const std::string status(shared::trim_whitespace(*request.status));
    if (!status.empty() && !shared::equals_ignoring_ascii_case(status, "all")) {
      options.status = status;
    }
  }
  // The request's limit wins over the fallback, and the fallback over the default. Clamping
  // happens while the value is signed: -1 becomes 1, where a direct cast to unsigned would make it
  // enormous.
  options.limit = static_cast<std::uint64_t>(std::clamp<std::int64_t>(
      request.limit.value_or(fallback_limit.value_or(kDefaultLimit)), 1, kMaxLimit));
  return options;
}

MarketplaceOrderImportResult import_marketplace_orders_internal(
    const database::PoolHandle& db, platform::Keyring& keyring,
    shared::ImportProgressEmitter* progress, const MarketplaceOrderFetchOptions& options) {
  try {
    return run_import(db, keyring, progress, options);
  } catch (...) {
    // An import that failed reports nothing more, "complete" least of all.
    if (progress != nullptr) progress->stop();
    // Rethrows the same exception, so a UserError reaches the caller with its type and text.
    throw;
  }
}

// Prepares all five statements for a single order; for many, one OrderWriter saves that work. The
// connection must not be inside a transaction already, because upsert begins its own and SQLite
// does not nest them.
std::size_t upsert_marketplace_order(SQLite::Database& db, std::int64_t marketplace_id,
                                     const std::string& marketplace_code,
                                     const MarketplaceOrderPayload& order) {
  return OrderWriter(db).upsert(marketplace_id, marketplace_code, order);
}

// Brings the delivered time to one UTC form: "1700000000000" is read as milliseconds and means
// 22:13:20 on 14 November 2023, and "2024-05-01T12:00:00+03:00" becomes 09:00 UTC. A missing time
// stays missing.
std::optional<std::string> stored_order_time(const std::optional<std::string>& delivered) {
  if (!delivered) return std::nullopt;
  const std::string_view text = shared::trim_whitespace(*delivered);
  // Epoch milliseconds up to the year 33658: enough digits for any order, few enough for int64.
  const bool digits_only =
      !text.empty() && text.size() <= 15 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits_only) {
    const std::chrono::milliseconds since_epoch(std::stoll(std::string(text)));
    return shared::rfc3339_utc(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch)));
  }
  if (const auto instant = shared::parse_rfc3339(text)) return shared::rfc3339_utc(*instant);
  // Text in neither form is kept exactly as delivered, surrounding spaces included, so an
  // unfamiliar format does not stop the import.
  return delivered;
}

}  // namespace kalvento::core::orders
