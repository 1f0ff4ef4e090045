#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "core/app_state.h"

namespace kalvento {

// The set-up step: resolves and creates the application data directory and builds the shared
// state. Throws with the text that start-up prints when it fails.
std::shared_ptr<core::AppState> setup_step(const std::optional<std::filesystem::path>& data_dir);

}  // namespace kalvento
