/*
 * Checks the direction of includes between the source layers by reading each file under their
 * directories line by line and comparing the rank of the layer a quoted include names with the
 * rank of the directory being scanned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace kalvento {
namespace {

// The layers from the bottom up; a file may include its own layer and the ones below it only.
const std::map<std::string, int> kLayerRank = {
    {"platform", 0}, {"core", 1}, {"commands", 2}, {"lib", 3}};

TEST(Layers, NoSourceIncludesALayerAboveItsOwn) {
  const std::filesystem::path src = std::filesystem::path(KALVENTO_SOURCE_DIR) / "src";
  const std::regex include_line(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  int files = 0;
  for (const auto& [layer, rank] : kLayerRank) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / layer)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, include_line)) continue;
        const auto included = kLayerRank.find(match[1]);
        // Other quoted directories have no rank and are skipped.
        if (included == kLayerRank.end()) continue;
        EXPECT_LE(included->second, rank)
            << std::filesystem::relative(entry.path(), src).string() << " includes " << line;
      }
    }
  }
  // A scan that found hardly any files would pass without checking much, so a minimum count is
  // required.
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace kalvento
