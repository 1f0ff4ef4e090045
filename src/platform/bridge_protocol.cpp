#include "platform/bridge_protocol.h"

#include <fmt/format.h>

#include "platform/call_json.h"
#include "platform/navigation_policy.h"

namespace kalvento::platform {
namespace {

// Page call ids are JavaScript numbers: only integers up to 2^53 - 1 survive the round trip.
constexpr std::int64_t kLargestCallId = (std::int64_t{1} << 53) - 1;

std::optional<std::int64_t> call_id_of(const nlohmann::json& message) {
  const auto id = message.find("id");
  if (id == message.end()) return std::nullopt;
  if (id->is_number_unsigned()) {
    const auto value = id->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(kLargestCallId)) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  if (id->is_number_integer()) {
    const auto value = id->get<std::int64_t>();
    if (value < -kLargestCallId) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

BridgeMessage read_invoke(const nlohmann::json& message) {
  const std::optional<std::int64_t> id = call_id_of(message);
  if (!id) return RejectedMessage{std::nullopt, "invoke without a usable id"};
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string()) {
    return RejectedMessage{id, "invoke without a command name"};
  }
  // Like browser mode, a value that is not an object reaches the command handler as it is; the
  // command then reads every key as missing.
  const auto args = message.find("args");
  return InvokeMessage{*id, command->get<std::string>(),
                       args == message.end() ? nlohmann::json::object() : *args};
}

BridgeMessage read_open(const nlohmann::json& message) {
  const auto url = message.find("url");
  if (url == message.end() || !url->is_string()) {
    return RejectedMessage{std::nullopt, "open without a url"};
  }
  std::string text = url->get<std::string>();
  if (!is_external_link(text)) {
    return RejectedMessage{std::nullopt,
                           "open refused for a scheme other than http, https, mailto, tel"};
  }
  return OpenMessage{std::move(text)};
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

BridgeMessage parse_bridge_message(std::string_view text) {
  nlohmann::json message;
  try {
    message = decode_call_json(text);
  } catch (const CallJsonError& error) {
    // A call nested too deep, or with a key given twice, is still answered by the id it carries;
    // a key repeated in its arguments as the command's argument error.
    const nlohmann::json& shallow = error.shallow();
    const std::optional<std::int64_t> id = shallow.is_object() ? call_id_of(shallow) : std::nullopt;
    const auto& repeated = error.repeated_key_path();
    const auto command = shallow.find("command");
    if (repeated.size() >= 2 && repeated[0] == "args" && command != shallow.end() &&
        command->is_string()) {
      return RejectedMessage{id, invalid_argument_text(command->get_ref<const std::string&>(),
                                                       repeated[1], error.what())};
    }
    return RejectedMessage{id, error.what()};
  }
  if (!message.is_object()) return RejectedMessage{std::nullopt, "message is not a JSON object"};
  const auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string()) {
    return RejectedMessage{std::nullopt, "message without a kind"};
  }
  const auto& name = kind->get_ref<const std::string&>();
  if (name == "ready") return ReadyMessage{};
  if (name == "invoke") return read_invoke(message);
  if (name == "open") return read_open(message);
  return RejectedMessage{std::nullopt, "unknown message kind"};
}

std::string js_value(const nlohmann::ordered_json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // JSON allows the two line terminators raw inside strings; older script engines do not. Raw
  // non-ASCII bytes only occur inside strings, so escaping them there is always valid.
  replace_all(text, "\u2028", "\\u2028");
  replace_all(text, "\u2029", "\\u2029");
  return text;
}

std::string settle_script(std::int64_t id, bool ok, const nlohmann::ordered_json& value) {
  return fmt::format("window.__kalventoBridge?.settle({}, {}, {});", id, ok ? "true" : "false",
                     js_value(value));
}

std::string emit_script(std::string_view name, const nlohmann::ordered_json& payload) {
  return fmt::format("window.__kalventoBridge?.emit({}, {});",
                     js_value(nlohmann::ordered_json(std::string(name))), js_value(payload));
}

std::string_view link_interceptor_script() {
  // Runs after the page's own click handlers (bubble phase on window), so a handler that already
  // cancelled the click keeps the link to itself.
  static constexpr std::string_view kScript = R"js((() => {
  const schemes = new Set(["http:", "https:", "mailto:", "tel:"]);
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!(link instanceof HTMLAnchorElement)) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!schemes.has(url.protocol)) return;
    event.preventDefault();
    const message = { kind: "open", url: url.href };
    window.webkit.messageHandlers.kalvento.postMessage(JSON.stringify(message));
  });
})();)js";
  return kScript;
}

}  // namespace kalvento::platform
