#pragma once

#include <filesystem>

namespace kalvento::core {

// The one state every command receives, registered once by the set-up step.
class AppState {
 public:
  explicit AppState(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  std::filesystem::path data_dir_;
};

}  // namespace kalvento::core
