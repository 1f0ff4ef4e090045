#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kalvento::platform {

// The messages the page posts to the window's "kalvento" script message handler, as JSON text.

// The page's bridge is set up: events may be delivered from now on.
struct ReadyMessage {};

// A command call; `id` names the call in the page's `settle` answer.
struct InvokeMessage {
  std::int64_t id = 0;
  std::string command;
  nlohmann::json args;
};

// A link the page asks the system's default handler to open.
struct OpenMessage {
  std::string url;
};

// Anything else. When the message still carried a usable call id, the page gets `reason` as the
// call's error so that its promise does not wait forever.
struct RejectedMessage {
  std::optional<std::int64_t> id;
  std::string reason;
};

using BridgeMessage = std::variant<ReadyMessage, InvokeMessage, OpenMessage, RejectedMessage>;

// Reads one message from the page, with the limits of decode_call_json. Never throws: the page is
// outside input, and the caller is a GLib signal handler, out of which no exception may escape.
BridgeMessage parse_bridge_message(std::string_view text);

// JSON text that is also safe to paste into a script as an expression. Text that is not valid
// UTF-8 is replaced, never rejected.
std::string js_value(const nlohmann::ordered_json& value);

// The script that settles the page's call `id`: with the answer, or with the error text.
std::string settle_script(std::int64_t id, bool ok, const nlohmann::ordered_json& value);

// The script that hands an event to the page's listeners.
std::string emit_script(std::string_view name, const nlohmann::ordered_json& payload);

// Injected into the top frame at document start: a primary-button click (no Meta or Alt) on a
// link that opens a new window (target "_blank", or Ctrl or Shift held) to an http, https, mailto
// or tel URL is cancelled and the URL is posted to the bridge as an "open" message.
std::string_view link_interceptor_script();

}  // namespace kalvento::platform
