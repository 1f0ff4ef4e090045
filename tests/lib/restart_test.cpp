/*
 * Checks how restart_arguments rewrites a command line: a given port replaces an earlier one and
 * goes to the end, and without a port the arguments stay as they were.
 */
#include "lib/restart.h"

#include <gtest/gtest.h>

namespace kalvento {
namespace {

TEST(RestartArguments, PinsTheBoundPortInBrowserMode) {
  using Args = std::vector<std::string>;
  struct Case {
    Args given;
    std::optional<int> port;
    Args expected;
  };
  // `--port 0` must lose both its words, `--port=0` its single one.
  const Case cases[] = {
      {{"kd", "--serve"}, 4100, {"kd", "--serve", "--port", "4100"}},
      {{"kd", "--serve", "--port", "0", "--data-dir", "/d"},
       4100,
       {"kd", "--serve", "--data-dir", "/d", "--port", "4100"}},
      {{"kd", "--port=0", "--serve"}, 4100, {"kd", "--serve", "--port", "4100"}},
      {{"kd", "--data-dir", "/d"}, std::nullopt, {"kd", "--data-dir", "/d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(restart_arguments(c.given, c.port), c.expected);
}

}  // namespace
}  // namespace kalvento
