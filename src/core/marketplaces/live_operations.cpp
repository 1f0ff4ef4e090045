/*
 * Each operation first asks live_account whether its own mode setting is live, and an empty
 * optional travels back up when it is not. The three sending operations differ only in a
 * SendOperation constant and in how they read the answer; send_if_live turns the constant and the
 * settings into a JsonSend, and send_json performs the request and maps failures to user errors.
 * Orders and catalog go through the client's get_json instead, and their answers are handed to the
 * order and catalog readers.
 */
#include "core/marketplaces/live_operations.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "core/marketplaces/catalog_reader.h"
#include "core/marketplaces/marketplace_requests.h"
#include "core/marketplaces/order_reader.h"
#include "core/marketplaces/response_fields.h"
#include "core/marketplaces/response_messages.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/shared/ascii_case.h"
#include "core/shared/json_errors.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

using Setting = std::optional<std::string> MarketplaceHttpSettings::*;
using S = MarketplaceHttpSettings;

constexpr std::uint64_t kBrandPageSize = 1000;
// Bounds the paging loop when full pages keep coming: 1000 pages of 1000 make at most 1,000,000
// brands.
constexpr std::uint64_t kMaxBrandPages = 1000;

// The settings keys and the words of one sending operation.
struct SendOperation {
  // These are pointers to members of the settings, resolved as settings.*operation.mode, which
  // lets one function serve operations that keep their mode, path and method under different keys.
  Setting mode;
  Setting path;
  Setting method;
  std::string_view label;
  std::string_view success_prefix;
};

constexpr SendOperation kProductSubmission{&S::submit_mode, &S::submit_path, &S::submit_method,
                                           "ürün gönderim",
                                           "Canlı ürün gönderim HTTP isteği başarılı."};
constexpr SendOperation kPriceStockSync{&S::price_stock_mode, &S::price_stock_path,
                                        &S::price_stock_method, "fiyat/stok",
                                        "Canlı fiyat/stok HTTP isteği başarılı."};
constexpr SendOperation kInvoiceLink{&S::invoice_submission_mode, &S::invoice_submission_path,
                                     &S::invoice_submission_method, "fatura link gönderim",
                                     "Canlı fatura link gönderim HTTP isteği başarılı."};

constexpr long kConflictStatus = 409;
constexpr std::string_view kInvoiceLinkAlreadyThere =
    "Fatura linki pazaryerinde zaten kayıtlı; gönderilmiş sayıldı.";

// The account travels with the answer because the callers still need its settings, which say where
// in the answer the message and id are found.
struct LiveAnswer {
  LiveAccount account;
  nlohmann::json answer;
};

std::optional<LiveAnswer> send_if_live(const MarketplaceHttpClient& client,
                                       const MarketplaceAccountContext& context,
                                       const SendOperation& operation,
                                       std::string_view default_path,
                                       const nlohmann::ordered_json& body) {
  auto account = live_account(context, operation.mode);
  if (!account) return std::nullopt;
  const MarketplaceHttpSettings& settings = account->settings;
  // The default applies only when the setting is absent. The path needs a named local because
  // JsonSend holds just a view of it.
  const std::string path = (settings.*operation.path).value_or(std::string(default_path));
  JsonSend send{account->base_url,          path,
                settings.*operation.method, operation.label,
                settings.supplier_id,       settings.auth_type,
                account->credentials};
  nlohmann::json answer = send_json(client, send, body);
  // The account is moved only after the request is done: settings and the base URL view in send
  // both point into it until then.
  return LiveAnswer{std::move(*account), std::move(answer)};
}

// The text at the message path when it gives one, else the answer's summary.
std::optional<std::string> answer_detail(const nlohmann::json& answer,
                                         const std::optional<std::string>& message_path) {
  // The configured path is tried first; without a text there, the general summary is used, which
  // may itself be none and then leaves the bare success prefix.
  if (auto text = optional_string_at_optional_path(answer, message_path)) return text;
  return summarize_marketplace_response(answer);
}

MarketplaceCatalogBrand read_brand(const nlohmann::json& element) {
  const KeyList kIdKeys = {"id", "brandId", "brand_id"};
  const KeyList kNameKeys = {"name", "brandName", "brand_name"};
  auto id = optional_string_field(element, kIdKeys);
  if (!id) throw_missing_field(kIdKeys);
  auto name = optional_string_field(element, kNameKeys);
  if (!name) throw_missing_field(kNameKeys);
  return {std::move(*id), std::move(*name)};
}

// A brand without an id or name throws, which fails the whole catalog fetch and not just that
// entry.
void read_brands(const nlohmann::json& array, std::vector<MarketplaceCatalogBrand>& brands) {
  for (const auto& element : array) brands.push_back(read_brand(element));
}

}  // namespace

std::string required_base_url(const MarketplaceHttpSettings& settings) {
  return shared::required_trimmed(settings.base_url, "base_url");
}

std::optional<LiveAccount> live_account(const MarketplaceAccountContext& context,
                                        Setting mode_key) {
  auto settings = parse_settings(context.settings);
  // The mode is tested before the base URL and credentials are touched, so an account that is not
  // live gets none even if its base URL is missing.
  if (!settings || !is_live((*settings).*mode_key)) return std::nullopt;
  std::string base_url = required_base_url(*settings);
  MarketplaceCredentials credentials = parse_credentials(context.credentials);
  return LiveAccount{std::move(*settings), std::move(base_url), std::move(credentials)};
}

nlohmann::json send_json(const MarketplaceHttpClient& client, const JsonSend& send,
                         const nlohmann::ordered_json& body) {
  // The supplier id is put into the path before the path is joined to the base URL.
  const std::string url = build_url(send.base_url, apply_supplier_id(send.path, send.supplier_id));
  // The setting may be written in any case, so "put" is sent as PUT, while "GET" or an empty text
  // ends in the error below before a request is built.
  const std::string method_text = shared::ascii_uppercase(send.method.value_or("POST"));
  shared::HttpMethod method;
  if (method_text == "POST") {
    method = shared::HttpMethod::Post;
  } else if (method_text == "PUT") {
    method = shared::HttpMethod::Put;
  } else if (method_text == "PATCH") {
    method = shared::HttpMethod::Patch;
  } else {
    throw UserError(fmt::format("Desteklenmeyen submit_method: {}", method_text));
  }
  shared::HttpRequest request = client.request(method, url);
  request.body = body.dump();
  request.headers.emplace_back("Content-Type", "application/json");
  apply_auth(request, send.auth_type, send.credentials);
  apply_marketplace_user_agent(request, send.supplier_id);
  request.headers.emplace_back("Accept", "application/json");

  shared::HttpResponse response;
  // Failure to read an answer and failure of the request get different texts. Handlers are tried
  // from top to bottom, so a derived exception type has to stay above its base.
  try {
    response = client.send(request);
  } catch (const shared::HttpResponseError& error) {
    throw UserError(fmt::format("Pazaryeri {} cevabı okunamadı: {}", send.label, error.what()));
  } catch (const shared::HttpError& error) {
    throw UserError(fmt::format("Pazaryeri {} isteği başarısız: {}", send.label, error.what()));
  }
  // Redirect statuses count as failures here too: a 302 that reaches this point throws just as a
  // 500 does.
  if (response.status < 200 || response.status > 299) {
    // Parsing without exceptions, since an error answer may be an HTML page or plain text. Such a
    // body, or JSON that yields no summary, is quoted in shortened form instead.
    const nlohmann::json parsed = nlohmann::json::parse(response.body, nullptr, false);
    std::optional<std::string> summary;
    if (!parsed.is_discarded()) summary = summarize_marketplace_response(parsed);
    const std::string detail = summary ? *summary : truncate_for_error(response.body);
    // The detail is passed on separately as well as inside the text, so a caller that treats a
    // status as success can build its own message from it.
    throw MarketplaceStatusError(
        fmt::format("Pazaryeri {} isteği hata döndü: {}. Detay: {}", send.label,
                    marketplace_status_text(response.status), detail),
        response.status, detail);
  }
  // Has to come before the parse, which would throw on an empty body; nullptr becomes a JSON null,
  // from which callers go on to look up their optional fields.
  if (shared::trim_whitespace(response.body).empty()) return nullptr;
  try {
    return nlohmann::json::parse(response.body);
  } catch (const nlohmann::json::exception& error) {
    // This is reached after a 2xx status, so the error concerns the answer's format and does not
    // mean that the marketplace refused the request.
    throw UserError(fmt::format("Pazaryeri {} JSON cevabı parse edilemedi: {}", send.label,
                                shared::json_error_text(error)));
  }
}

std::string live_success_message(std::string_view prefix,
                                 const std::optional<std::string>& detail) {
  if (!detail) return std::string(prefix);
  return fmt::format("{} API mesajı: {}", prefix, *detail);
}

std::optional<std::vector<MarketplaceOrderPayload>> fetch_orders_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_order_path) {
  const auto account = live_account(context, &S::order_mode);
  if (!account) return std::nullopt;
  const MarketplaceHttpSettings& settings = account->settings;
  const std::string path = settings.order_path.value_or(std::string(default_order_path));
  const nlohmann::json answer = client.get_json(account->base_url, path, settings.supplier_id,
                                                settings.auth_type, account->credentials);
  // The configured array path leads the list, followed by common shapes of an order answer. The
  // result is held by reference, so answer must stay alive until the loop below has finished.
  const nlohmann::json& orders =
      array_at_any_path(answer, {settings.order_array_path.value_or("orders"), "orders", "content",
                                 "data.orders", "data.content"});
  // One items path serves all orders of the answer. An exception while reading one order leaves
  // the function without returning the others.
  const std::string items_path = settings.order_items_path.value_or("items");
  std::vector<MarketplaceOrderPayload> payloads;
  for (const auto& order : orders) payloads.push_back(parse_marketplace_order(order, items_path));
  return payloads;
}

std::optional<MarketplaceCatalogPayload> fetch_catalog_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_category_path, std::string_view default_brand_path) {
  const auto account = live_account(context, &S::catalog_mode);
  if (!account) return std::nullopt;
  const MarketplaceHttpSettings& settings = account->settings;
  const auto get = [&](std::string_view path) {
    return client.get_json(account->base_url, path, settings.supplier_id, settings.auth_type,
                           account->credentials);
  };
  // Categories are requested before brands, so a failing category request ends the fetch without
  // any brand page being asked for. They are parsed last, so a malformed tree shows up only after
  // the brands are read.
  const nlohmann::json category_answer =
      get(settings.category_path.value_or(std::string(default_category_path)));

  MarketplaceCatalogPayload catalog;
  const std::string brand_path = settings.brand_path.value_or(std::string(default_brand_path));
  // Paging needs both the marketplace code and the known brand path. A Trendyol account set to
  // some other brand path takes the single request below, where brand_array_path is honoured; the
  // paged branch reads "brands" regardless of that setting.
  if (context.marketplace_code == "trendyol" &&
      brand_path.find(kTrendyolBrandsPath) != std::string::npos) {
    // Trendyol lists its brands a thousand at a time; a short page is the last.
    for (std::uint64_t page = 0; page < kMaxBrandPages; ++page) {
      const std::array<std::pair<std::string_view, std::uint64_t>, 2> query = {
          {{"page", page}, {"size", kBrandPageSize}}};
      const nlohmann::json answer = get(append_query_params(brand_path, query));
      const nlohmann::json& brands = array_at_path(answer, "brands");
      read_brands(brands, catalog.brands);
      // With 2500 brands, pages 0 and 1 are full and page 2 holds 500, which ends the loop. With
      // exactly 2000, a third request is needed and its empty array ends it.
      if (brands.size() < kBrandPageSize) break;
    }
  } else {
    const nlohmann::json answer = get(brand_path);
    read_brands(array_at_path(answer, settings.brand_array_path.value_or("brands")),
                catalog.brands);
  }
  catalog.categories =
      parse_categories(category_answer, settings.category_array_path.value_or("categories"));
  return catalog;
}

std::optional<MarketplaceSubmissionResult> submit_product_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const nlohmann::ordered_json& body) {
  auto sent = send_if_live(client, context, kProductSubmission, default_path, body);
  if (!sent) return std::nullopt;
  const MarketplaceHttpSettings& settings = sent->account.settings;
  // The response id is looked up only at the path the settings name, while the batch id is looked
  // up under a fixed key. Either may be none without failing the submission.
  return MarketplaceSubmissionResult{
      context.marketplace_code,
      live_success_message(kProductSubmission.success_prefix,
                           answer_detail(sent->answer, settings.submit_response_message_path)),
      optional_string_at_optional_path(sent->answer, settings.submit_response_id_path),
      optional_string_at_path(sent->answer, "batchRequestId")};
}

std::optional<MarketplaceSubmissionResult> submit_product_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const MarketplaceProductPayload& payload) {
  // The explicit conversion selects the JSON overload above; passing payload itself would call
  // this function again.
  return submit_product_if_live(client, context, default_path, nlohmann::ordered_json(payload));
}

std::optional<MarketplaceSyncResult> sync_price_stock_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const nlohmann::ordered_json& body) {
  auto sent = send_if_live(client, context, kPriceStockSync, default_path, body);
  if (!sent) return std::nullopt;
  // Unlike a product submission, no configurable response id is read here, only the batch id and
  // the message.
  return MarketplaceSyncResult{
      context.marketplace_code,
      live_success_message(
          kPriceStockSync.success_prefix,
          answer_detail(sent->answer, sent->account.settings.price_stock_response_message_path)),
      optional_string_at_path(sent->answer, "batchRequestId")};
}

std::optional<MarketplaceSyncResult> sync_price_stock_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const MarketplacePriceStockPayload& payload) {
  return sync_price_stock_if_live(client, context, default_path, nlohmann::ordered_json(payload));
}

std::optional<MarketplaceInvoiceSubmissionResult> submit_invoice_link_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const MarketplaceInvoiceSubmissionPayload& payload) {
  // Declared outside the try so that the answer can be read after it, and so that only the sending
  // is covered by the handler.
  std::optional<LiveAnswer> sent;
  try {
    // Only status errors are caught here. Connection failures and unreadable answers carry no
    // status and pass through as plain user errors.
    sent =
        send_if_live(client, context, kInvoiceLink, default_path, nlohmann::ordered_json(payload));
  } catch (const MarketplaceStatusError& refused) {
    // A marketplace keeps one invoice link per order and answers 409 when it has it already: an
    // earlier attempt reached it although its answer never came back (the program ended while
    // sending). Sending the same link again is then done, not failed.
    if (refused.status() != kConflictStatus) throw;
    return MarketplaceInvoiceSubmissionResult{
        context.marketplace_code, live_success_message(kInvoiceLinkAlreadyThere, refused.detail())};
  }
  if (!sent) return std::nullopt;
  // The message comes only from the configured path. There is no fall-back to a summary as in the
  // other two sending operations, so without that text the message is just the success prefix.
  return MarketplaceInvoiceSubmissionResult{
      context.marketplace_code,
      live_success_message(
          kInvoiceLink.success_prefix,
          optional_string_at_optional_path(
              sent->answer, sent->account.settings.invoice_submission_response_message_path))};
}

}  // namespace kalvento::core::marketplaces
