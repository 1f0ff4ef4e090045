#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kalvento {
namespace {

// The rooms of core (a folder, or a file pair at core's top) on their floors, from the ground up.
// A room includes its own files and rooms on lower floors only: the storage room stands below
// every domain room, and a room that needs a room on its own floor or above is drawn anew here.
const std::vector<std::vector<std::string>> kCoreFloors = {
    {"shared"},
    {"marketplaces", "security", "database"},
    {"job_queue", "images", "profiles", "exports"},
    {"profile_scope"},
    {"jobs", "central_api", "invoices", "marketplace_accounts"},
    {"publication_state", "orders", "catalog"},
    {"price_stock", "listing_import"},
    {"publishing", "products"},
    {"job_panel", "import"},
    {"interrupted_work", "feeds"},
    {"app_state"},
    {"profile_lifecycle"},
};

int floor_of(const std::string& room) {
  for (std::size_t floor = 0; floor < kCoreFloors.size(); ++floor) {
    for (const std::string& drawn : kCoreFloors[floor]) {
      if (drawn == room) return static_cast<int>(floor);
    }
  }
  return -1;
}

// The room a path under core belongs to: its first folder, or the file's name without extension.
std::string room_of(const std::filesystem::path& relative) {
  return relative.begin()->stem().string();
}

// Every include of a core room that breaks the drawing, one line each, and every room of the tree
// missing from it.
std::vector<std::string> floor_breaks(const std::filesystem::path& core) {
  const std::regex include_line(R"(^\s*#\s*include\s*"core/([a-z_]+))");
  std::vector<std::string> breaks;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(core)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), core);
    const std::string room = room_of(relative);
    const int floor = floor_of(room);
    if (floor < 0) {
      breaks.push_back(relative.string() + ": room " + room + " is on no floor");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      if (!std::regex_search(line, match, include_line) || match[1] == room) continue;
      if (floor_of(match[1]) < floor) continue;
      breaks.push_back(relative.string() + " includes " + match[1].str() + " on floor " +
                       std::to_string(floor_of(match[1])) + " from floor " + std::to_string(floor));
    }
  }
  return breaks;
}

TEST(CoreRooms, EveryIncludeRunsDownTheFloors) {
  const std::filesystem::path core = std::filesystem::path(KALVENTO_SOURCE_DIR) / "src" / "core";
  EXPECT_THAT(floor_breaks(core), ::testing::IsEmpty());
}

TEST(CoreRooms, AnIncludeUpOrSidewaysOrOfAnUndrawnRoomBreaksTheDrawing) {
  struct Case {
    const char* file;
    const char* include;
    bool breaks;
  };
  const Case cases[] = {
      {"database/initialize.cpp", "core/catalog/dictionary_key_upgrade.h", true},
      {"catalog/dictionary_text.cpp", "core/import/catalog_matching.h", true},
      {"catalog/local_brands.cpp", "core/orders/order_import.h", true},
      {"app_state.cpp", "core/profile_lifecycle.h", true},
      {"warehouse/stock.cpp", "core/shared/trim.h", true},
      {"catalog/local_brands.cpp", "core/catalog/dictionary_text.h", false},
      {"import/record_import.cpp", "core/products/product_field_rules.h", false},
      {"profile_lifecycle.cpp", "core/app_state.h", false},
  };
  for (const Case& c : cases) {
    const testing::TempDir root;
    const std::filesystem::path file = root.path() / c.file;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "#include <string>\n\n#include \"" << c.include << "\"\n";
    EXPECT_EQ(floor_breaks(root.path()).size(), c.breaks ? 1U : 0U)
        << c.file << " -> " << c.include;
  }
}

}  // namespace
}  // namespace kalvento
