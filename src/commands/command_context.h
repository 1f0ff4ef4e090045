#pragma once

#include <nlohmann/json.hpp>

#include "core/app_state.h"
#include "core/profile_scope.h"
#include "platform/event_sink.h"
#include "platform/keyring.h"

namespace kalvento {

using nlohmann::json;
using nlohmann::ordered_json;

// What every command body receives besides its arguments.
struct CommandContext {
  // The registry, the application paths and the profile switch.
  core::AppState& state;
  // The running profile as the command found it at its start; the body reads no other.
  const core::ProfileScope& profile;
  platform::EventSink& events;
  platform::Keyring& keyring;
};

using CommandBody = ordered_json (*)(const CommandContext&, const json& args);

}  // namespace kalvento
