/*
 * Condenses a marketplace's JSON answer into short readable lines and a verdict on whether a batch
 * is finished and succeeded. The collectors walk the answer recursively and append to a list the
 * caller owns; its size is their shared budget, so whatever runs first leaves less room for the
 * rest. build_batch_result picks a status and a message, has batch_status_kind judge both, and
 * then lets a failed status found deeper in the answer overturn a success.
 * summarize_marketplace_response uses the same lines without a verdict.
 */
#include "core/marketplaces/response_messages.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/marketplaces/marketplace_requests.h"
#include "core/marketplaces/response_fields.h"
#include "core/shared/ascii_case.h"
#include "core/shared/trim.h"

namespace kalvento::core::marketplaces {
namespace {

// Compared with the size of the whole list, including entries that were in it before a collector
// was called.
constexpr std::size_t kMessageLimit = 8;
constexpr std::size_t kStatusLimit = 20;
constexpr std::size_t kItemMessageLimit = 3;
constexpr std::size_t kCountedItems = 20;
constexpr std::size_t kDescribedItems = 5;
// The walks start at depth 0 and stop only beyond the limit, so 4 admits the root and four levels
// below it. Arrays use up a level just as objects do.
constexpr int kResponseDepthLimit = 4;
constexpr int kItemDepthLimit = 5;
constexpr int kStatusDepthLimit = 4;
// A hostile answer may nest far deeper than any real one; its leaves are not worth a stack.
constexpr int kLeafDepthLimit = 64;

// These key lists serve two kinds of match: optional_string_field compares them exactly and
// prefers the earlier key, while is_item ignores letter case for the barcode, stock code and
// product code lists.
const KeyList kStatusKeys = {"status", "state", "requestStatus", "itemStatus"};
constexpr std::array<std::string_view, 10> kItemMessageKeys = {
    "failureReasons", "failureReason", "failures",    "errors",        "error",
    "messages",       "message",       "description", "rejectReasons", "rejectReason"};
const KeyList kBarcodeKeys = {"barcode", "barCode", "gtin", "ean"};
const KeyList kStockCodeKeys = {"stockCode", "stock_code", "sku", "merchantSku"};
const KeyList kProductCodeKeys = {"productCode", "product_code", "productMainId", "modelCode",
                                  "code",        "id",           "requestItemId"};

// Member names (lower-cased) whose values hold messages, or further records to look into.
constexpr std::array<std::string_view, 6> kMessageMembers = {
    "error", "errors", "message", "messages", "description", "failurereasons"};
constexpr std::array<std::string_view, 6> kWrapperMembers = {"item",   "data",    "items",
                                                             "result", "results", "response"};
constexpr std::array<std::string_view, 9> kItemContainerMembers = {"item",
                                                                   "data",
                                                                   "items",
                                                                   "result",
                                                                   "results",
                                                                   "content",
                                                                   "response",
                                                                   "batchrequestresult",
                                                                   "batchrequestresults"};

// Compares exactly, so callers looking up the lower-case member tables must lower-case the name
// first.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

template <std::size_t N>
bool contains_ignoring_case(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view candidate) {
    return shared::equals_ignoring_ascii_case(candidate, name);
  });
}

bool contains_ignoring_case(KeyList names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view candidate) {
    return shared::equals_ignoring_ascii_case(candidate, name);
  });
}

// Blank text is dropped here so that it does not use up one of the limited places in the list.
void append_leaf(std::string_view text, std::vector<std::string>& list) {
  const std::string_view trimmed = shared::trim_whitespace(text);
  if (!trimmed.empty()) list.push_back(truncate_for_error(trimmed));
}

// Gathers the scalar values below a node and drops the member names: {"code": 12, "text": "Bad"}
// adds "12" and "Bad". Null adds nothing. Objects are visited in name order, because
// nlohmann::json sorts its members.
void collect_leaves(const nlohmann::json& value, std::vector<std::string>& list, int depth) {
  if (depth > kLeafDepthLimit || list.size() >= kMessageLimit) return;
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      append_leaf(value.get<bool>() ? "true" : "false", list);
      break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      append_leaf(value.dump(), list);
      break;
    case nlohmann::json::value_t::string:
      append_leaf(value.get_ref<const std::string&>(), list);
      break;
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
      for (const auto& element : value) {
        if (list.size() >= kMessageLimit) break;
        collect_leaves(element, list, depth + 1);
      }
      break;
    default:
      break;
  }
}

// Repeats do not count towards the limit: A, A, B, C, D with a limit of 3 becomes A, B, C. Texts
// are moved out of the old list, which is replaced at the end, so positions noted before the call
// no longer hold.
void keep_first_distinct(std::vector<std::string>& list, std::size_t limit) {
  std::vector<std::string> distinct;
  for (std::string& text : list) {
    if (distinct.size() == limit) break;
    if (std::find(distinct.begin(), distinct.end(), text) == distinct.end()) {
      distinct.push_back(std::move(text));
    }
  }
  list = std::move(distinct);
}

std::string join(const std::vector<std::string>& texts, std::string_view separator) {
  return fmt::format("{}", fmt::join(texts, separator));
}

// For codes and messages the name alone is enough, even with a null value, but a status must be
// readable: {"barcode": null} is an item and {"status": null} is not.
bool is_item(const nlohmann::json& object) {
  for (const auto& [name, member] : object.items()) {
    if (contains_ignoring_case(kItemMessageKeys, name) ||
        contains_ignoring_case(kBarcodeKeys, name) ||
        contains_ignoring_case(kStockCodeKeys, name) ||
        contains_ignoring_case(kProductCodeKeys, name)) {
      return true;
    }
  }
  return optional_string_field(object, kStatusKeys).has_value();
}

// "Kalem sonucu: barkod=…, sku=…, kod=…, durum=…, hata=…" with the parts the item has; none when
// it has none. The barcode is the item's own unless one is given. The item's own messages go to
// `messages`.
std::optional<std::string> item_outcome(const nlohmann::json& item,
                                        std::vector<std::string>& messages,
                                        std::optional<std::string> barcode = std::nullopt) {
  for (const auto& [name, member] : item.items()) {
    if (contains_ignoring_case(kItemMessageKeys, name)) collect_leaf_messages(member, messages);
  }
  // Up to eight leaves may have been gathered by now. Thinning them only here keeps a repeated
  // text from crowding out a different one further on.
  keep_first_distinct(messages, kItemMessageLimit);

  std::vector<std::string> parts;
  if (!barcode) barcode = optional_string_field(item, kBarcodeKeys);
  if (barcode) parts.push_back(fmt::format("barkod={}", *barcode));
  if (const auto sku = optional_string_field(item, kStockCodeKeys)) {
    parts.push_back(fmt::format("sku={}", *sku));
  }
  if (const auto code = optional_string_field(item, kProductCodeKeys)) {
    parts.push_back(fmt::format("kod={}", *code));
  }
  if (const auto status = optional_string_field(item, kStatusKeys)) {
    parts.push_back(fmt::format("durum={}", *status));
  }
  if (!messages.empty()) parts.push_back(fmt::format("hata={}", join(messages, " | ")));
  // Cannot happen when the caller passes a barcode, since that already makes one part; batch_items
  // relies on this.
  if (parts.empty()) return std::nullopt;
  return fmt::format("Kalem sonucu: {}", join(parts, ", "));
}

// The summary's lines, distinct and at most 8. The marketplace's own texts among what was read
// (not the lines this connector words) go to `marketplace_texts` when it is given.
std::vector<std::string> summary_lines(const nlohmann::json& value,
                                       std::vector<std::string>* marketplace_texts) {
  std::vector<std::string> lines;
  if (const auto id = optional_string_at_path(value, "batchRequestId")) {
    lines.push_back(fmt::format("batchRequestId={}", *id));
  }
  if (const auto status = optional_string_at_path(value, "status")) {
    lines.push_back(fmt::format("status={}", *status));
  }
  // Items go first, so their lines take places in the list ahead of the general messages collected
  // afterwards.
  collect_item_outcome_messages(value, lines, 0, marketplace_texts);
  // Marks where the general messages begin. Everything before this position is worded here and
  // must stay out of marketplace_texts; the items' own messages have already been added there by
  // the call above.
  const std::size_t first_response_message = lines.size();
  collect_response_messages(value, lines, 0);
  if (marketplace_texts != nullptr) {
    marketplace_texts->insert(marketplace_texts->end(), lines.begin() + first_response_message,
                              lines.end());
  }
  // Has to follow the copy above, because removing repeats shifts the lines and would make
  // first_response_message point at the wrong one.
  keep_first_distinct(lines, kMessageLimit);
  return lines;
}

// One failed status decides the outcome, while success needs all of them: "SUCCESS" with "WAITING"
// gives "PENDING". The words returned are ones batch_status_kind sorts the same way again, and
// "unknown" holds none of its status words, so it counts as pending.
std::string derived_status(const nlohmann::json& answer) {
  std::vector<std::string> statuses;
  collect_statuses(answer, statuses, 0);
  if (statuses.empty()) return "unknown";
  const auto kind = [](const std::string& status) { return batch_status_kind(status, ""); };
  if (std::any_of(statuses.begin(), statuses.end(),
                  [&](const auto& s) { return kind(s) == BatchStatusKind::Failed; })) {
    return "FAILED";
  }
  if (std::all_of(statuses.begin(), statuses.end(),
                  [&](const auto& s) { return kind(s) == BatchStatusKind::Success; })) {
    return "SUCCESS";
  }
  return "PENDING";
}

// The items of the answer's "items" array that name the barcode they were sent under, on the item
// or on the request it echoes ("requestItem"), each judged on its status alone.
std::vector<MarketplaceBatchItemResult> batch_items(const nlohmann::json& answer) {
  std::vector<MarketplaceBatchItemResult> items;
  if (!answer.is_object()) return items;
  const auto listed = answer.find("items");
  if (listed == answer.end() || !listed->is_array()) return items;
  for (const nlohmann::json& item : *listed) {
    if (!item.is_object()) continue;
    std::optional<std::string> barcode = optional_string_field(item, kBarcodeKeys);
    // The echoed request is consulted only when the item itself names no barcode.
    if (const auto request = item.find("requestItem");
        !barcode && request != item.end() && request->is_object()) {
      barcode = optional_string_field(*request, kBarcodeKeys);
    }
    if (!barcode) continue;
    const BatchStatusKind kind =
        batch_status_kind(optional_string_field(item, kStatusKeys).value_or(""), "");
    std::vector<std::string> messages;
    // Dereferencing is allowed because a barcode is passed, so there is at least one part to show.
    // It is passed as a copy, which leaves the original to be moved into the result below.
    std::string outcome = *item_outcome(item, messages, barcode);
    // The two flags are true, false for a failed item, true, true for a successful one and false,
    // false for a pending one.
    items.push_back({std::move(*barcode), std::move(outcome), kind != BatchStatusKind::Pending,
                     kind == BatchStatusKind::Success});
  }
  return items;
}

bool any_status_failed(const nlohmann::json& answer) {
  std::vector<std::string> statuses;
  collect_statuses(answer, statuses, 0);
  return std::any_of(statuses.begin(), statuses.end(), [](const std::string& status) {
    return batch_status_kind(status, "") == BatchStatusKind::Failed;
  });
}

}  // namespace

// Failure words are tested before success words, so "COMPLETED_WITH_ERRORS" is Failed although it
// holds "complete". The message can only turn the result into a failure; it is not searched for
// success. Text that matches nothing counts as Pending, which keeps an unfamiliar status from
// being taken as final.
BatchStatusKind batch_status_kind(std::string_view status, std::string_view message) {
  const std::string status_text = shared::ascii_lowercase(status);
  const std::string message_text = shared::ascii_lowercase(message);
  const auto holds = [](const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
  };
  if (holds(status_text, "fail") || holds(status_text, "reject") || holds(status_text, "error") ||
      holds(message_text, "failurereason") || holds(message_text, "hata")) {
    return BatchStatusKind::Failed;
  }
  // "done" must be the whole status, since as a part it would also match "abandoned".
  if (holds(status_text, "success") || holds(status_text, "complete") || status_text == "done") {
    return BatchStatusKind::Success;
  }
  return BatchStatusKind::Pending;
}

void collect_leaf_messages(const nlohmann::json& value, std::vector<std::string>& list) {
  collect_leaves(value, list, 0);
}

// Goes deeper only through known wrapper names, but takes all leaves under a message member,
// within the limits. {"result": {"errors": [{"message": "X"}]}, "price": 5} gives "X": result is a
// wrapper, errors is a message member, and price is skipped.
void collect_response_messages(const nlohmann::json& value, std::vector<std::string>& list,
                               int depth) {
  if (depth > kResponseDepthLimit || list.size() >= kMessageLimit) return;
  if (value.is_array()) {
    for (const auto& element : value) {
      if (list.size() >= kMessageLimit) break;
      collect_response_messages(element, list, depth + 1);
    }
  } else if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      const std::string lowered = shared::ascii_lowercase(name);
      if (contains(kMessageMembers, lowered)) {
        collect_leaf_messages(member, list);
      } else if (contains(kWrapperMembers, lowered)) {
        collect_response_messages(member, list, depth + 1);
      }
      if (list.size() >= kMessageLimit) break;
    }
  }
}

void collect_item_outcome_messages(const nlohmann::json& value, std::vector<std::string>& list,
                                   int depth, std::vector<std::string>* item_messages) {
  if (depth > kItemDepthLimit || list.size() >= kMessageLimit) return;
  if (value.is_array()) {
    // The tally covers the first 20 elements only, and those without a readable status are left
    // out. Statuses SUCCESS, FAILED and WAITING give one of each kind.
    std::size_t succeeded = 0, failed = 0, pending = 0;
    for (std::size_t i = 0; i < std::min(value.size(), kCountedItems); ++i) {
      const auto status = optional_string_field(value[i], kStatusKeys);
      if (!status) continue;
      switch (batch_status_kind(*status, "")) {
        case BatchStatusKind::Success:
          ++succeeded;
          break;
        case BatchStatusKind::Failed:
          ++failed;
          break;
        case BatchStatusKind::Pending:
          ++pending;
          break;
      }
    }
    if (succeeded + failed + pending > 0) {
      list.push_back(fmt::format("Kalem özeti: {} başarılı, {} hatalı, {} bekliyor", succeeded,
                                 failed, pending));
    }
    // Fewer elements are described than were counted, so that a long array leaves places for other
    // lines. Nested arrays go through the same tally and description again.
    for (std::size_t i = 0; i < std::min(value.size(), kDescribedItems); ++i) {
      if (list.size() >= kMessageLimit) break;
      collect_item_outcome_messages(value[i], list, depth + 1, item_messages);
    }
    return;
  }
  if (!value.is_object()) return;
  if (is_item(value)) {
    std::vector<std::string> messages;
    // An item may still yield no line, for instance when its only known member is a null barcode
    // or is spelled "Barcode", which the exact lookup does not find. The walk then goes on into
    // its containers.
    if (auto outcome = item_outcome(value, messages)) {
      list.push_back(std::move(*outcome));
      if (item_messages != nullptr) {
        item_messages->insert(item_messages->end(), messages.begin(), messages.end());
      }
      // An object that gave a line ends the walk here; its nested containers are not searched for
      // more items.
      return;
    }
  }
  for (const auto& [name, member] : value.items()) {
    if (contains(kItemContainerMembers, shared::ascii_lowercase(name))) {
      collect_item_outcome_messages(member, list, depth + 1, item_messages);
      if (list.size() >= kMessageLimit) break;
    }
  }
}

void collect_statuses(const nlohmann::json& value, std::vector<std::string>& list, int depth) {
  if (depth > kStatusDepthLimit || list.size() >= kStatusLimit) return;
  if (value.is_array()) {
    for (std::size_t i = 0; i < std::min(value.size(), kStatusLimit); ++i) {
      collect_statuses(value[i], list, depth + 1);
    }
  } else if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      const std::string lowered = shared::ascii_lowercase(name);
      if (lowered == "status") {
        // The size is checked again because wrappers visited earlier in this loop may have filled
        // the list: "items" sorts before "status". A status that is not text is passed over.
        if (member.is_string() && list.size() < kStatusLimit) {
          list.push_back(member.get<std::string>());
        }
      } else if (contains(kWrapperMembers, lowered)) {
        collect_statuses(member, list, depth + 1);
      }
    }
  }
}

// For {"batchRequestId": 7, "status": "DONE"} the result is "batchRequestId=7; status=DONE; Kalem
// sonucu: durum=DONE", since an object with a readable status also counts as an item.
std::optional<std::string> summarize_marketplace_response(const nlohmann::json& value) {
  const std::vector<std::string> lines = summary_lines(value, nullptr);
  if (lines.empty()) return std::nullopt;
  return join(lines, "; ");
}

MarketplaceBatchResult build_batch_result(const std::string& marketplace_code,
                                          const std::string& batch_request_id,
                                          const nlohmann::json& answer,
                                          const std::optional<std::string>& status_path,
                                          const std::optional<std::string>& message_path) {
  MarketplaceBatchResult result{marketplace_code, batch_request_id, {}, {}, false, false, {}};
  // A configured path that leads to nothing usable is not an error: the top-level status is tried
  // next, and then one derived from the statuses nested in the answer.
  if (auto status = optional_string_at_optional_path(answer, status_path)) {
    result.status = std::move(*status);
  } else if (auto top_level = optional_string_at_path(answer, "status")) {
    result.status = std::move(*top_level);
  } else {
    result.status = derived_status(answer);
  }

  // The summary's own lines ("Kalem özeti: … hatalı …", "hata=") would read as a failure in any
  // batch: only what the marketplace itself wrote is tested for failure words.
  std::string marketplace_text;
  // A message found under the configured path is shown and judged alone; the texts of the items
  // are then not searched for failure words.
  if (auto message = optional_string_at_optional_path(answer, message_path)) {
    result.message = std::move(*message);
    marketplace_text = result.message;
  } else {
    std::vector<std::string> marketplace_texts;
    const std::vector<std::string> lines = summary_lines(answer, &marketplace_texts);
    // Keeps the message from being empty when nothing readable was found: an answer of {} gives
    // "Batch sonucu alındı: status=unknown".
    result.message = lines.empty() ? fmt::format("Batch sonucu alındı: status={}", result.status)
                                   : join(lines, "; ");
    marketplace_text = join(marketplace_texts, "; ");
  }

  // Only a success can be overturned below. "COMPLETED" with an item status "REJECTED" ends as
  // Failed, whereas "PROCESSING" with the same item stays Pending, so the batch is not reported as
  // finished too early.
  BatchStatusKind kind = batch_status_kind(result.status, marketplace_text);
  // A batch the marketplace calls complete may still have refused some of its items.
  if (kind == BatchStatusKind::Success && any_status_failed(answer)) kind = BatchStatusKind::Failed;
  result.is_finished = kind != BatchStatusKind::Pending;
  result.is_success = kind == BatchStatusKind::Success;
  // Items keep their own verdicts, so a failed batch can still list items that succeeded.
  result.items = batch_items(answer);
  return result;
}

}  // namespace kalvento::core::marketplaces
