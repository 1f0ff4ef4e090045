#pragma once

#include <nlohmann/json.hpp>

#include "core/app_state.h"
#include "platform/event_sink.h"

namespace kalvento {

using nlohmann::json;
using nlohmann::ordered_json;

// What every command body receives besides its arguments.
struct CommandContext {
  core::AppState& state;
  platform::EventSink& events;
};

using CommandBody = ordered_json (*)(const CommandContext&, const json& args);

}  // namespace kalvento
