#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kalvento::testing {

// Points the user's cache folder (where downloaded feeds are spooled) at a temporary directory
// for one test, and back afterwards.
class CacheHome {
 public:
  CacheHome() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) saved_ = cache;
    setenv("XDG_CACHE_HOME", dir_.path().c_str(), 1);
  }
  ~CacheHome() {
    if (saved_) {
      setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }
  CacheHome(const CacheHome&) = delete;
  CacheHome& operator=(const CacheHome&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }

  // The feed files left in the program's download folder.
  std::vector<std::filesystem::path> cached_feeds() const {
    std::vector<std::filesystem::path> files;
    const auto folder = dir_.path() / "com.kalvento.desktop" / "feeds";
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry);
    return files;
  }

 private:
  TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace kalvento::testing
