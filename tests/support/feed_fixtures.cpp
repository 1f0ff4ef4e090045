/*
 * Builds fixture paths under KALVENTO_TEST_FIXTURES without checking that the file exists.
 */
#include "support/feed_fixtures.h"

namespace kalvento::testing {

std::filesystem::path feed_fixture(const std::string& name) {
  return std::filesystem::path(KALVENTO_TEST_FIXTURES) / "feeds" / name;
}

}  // namespace kalvento::testing
