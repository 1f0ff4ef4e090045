#pragma once

#include <filesystem>
#include <string>

namespace kalvento::testing {

// A feed of tests/fixtures/feeds by file name.
std::filesystem::path feed_fixture(const std::string& name);

}  // namespace kalvento::testing
