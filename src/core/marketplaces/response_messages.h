#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplaces {

// The marketplace's own messages and the items' outcomes gathered from anywhere in an answer,
// into the one summary text that the connectors store and show. Every walk is bounded (entries,
// depth, elements), so no shape or size of answer makes them fail or run long.

enum class BatchStatusKind { Pending, Success, Failed };

// Failed when the status holds "fail", "reject" or "error", or the message holds
// "failurereason" or "hata" (ASCII letters lower-cased); else Success when the status holds
// "success" or "complete" or is "done"; else Pending.
BatchStatusKind batch_status_kind(std::string_view status, std::string_view message);

// Every scalar below `value`, in member-name order, trimmed and cut for an error text, up to 8
// entries (and 64 levels).
void collect_leaf_messages(const nlohmann::json& value, std::vector<std::string>& list);

// The messages under the members "error", "errors", "message", "messages", "description" and
// "failureReasons" (any ASCII case), also inside the usual wrappers; up to 8 entries, 4 levels.
void collect_response_messages(const nlohmann::json& value, std::vector<std::string>& list,
                               int depth);

// "Kalem özeti: …" for an array of items and "Kalem sonucu: …" for each item (up to 8 entries,
// 5 levels). When `item_messages` is given, the marketplace's own messages of each described
// item go there too.
void collect_item_outcome_messages(const nlohmann::json& value, std::vector<std::string>& list,
                                   int depth, std::vector<std::string>* item_messages = nullptr);

// The text of every "status" member (any ASCII case), up to 20 of them, 4 levels.
void collect_statuses(const nlohmann::json& value, std::vector<std::string>& list, int depth);

// At most 8 distinct texts joined with "; ": the batch request id and status, the items'
// outcomes and the marketplace's messages. None when there is nothing to say.
std::optional<std::string> summarize_marketplace_response(const nlohmann::json& value);

// A batch status answer as a batch result. The status and message come from the given paths when
// they give a text. Whether the batch failed is decided on the status and on the marketplace's
// own texts alone, never on the lines the summary adds; a finished batch with a failed item
// failed, whatever its overall status says. The items of its "items" array that name their
// barcode are kept each with its own outcome.
MarketplaceBatchResult build_batch_result(const std::string& marketplace_code,
                                          const std::string& batch_request_id,
                                          const nlohmann::json& answer,
                                          const std::optional<std::string>& status_path,
                                          const std::optional<std::string>& message_path);

}  // namespace kalvento::core::marketplaces
