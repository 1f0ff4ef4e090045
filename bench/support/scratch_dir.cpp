/*
 * Gives a benchmark a unique directory and turns a std::exception it throws into status 1; the
 * directory is removed after that failure as well as after success.
 */
#include "support/scratch_dir.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <string>

namespace kalvento::bench {

int run_in_scratch_dir(const char* name,
                       const std::function<void(const std::filesystem::path&)>& bench) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kalvento-bench-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the string must be writable and names the
  // real directory only after this call.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path scratch = pattern;
  int status = 0;
  try {
    bench(scratch);
  } catch (const std::exception& error) {
    fmt::print(stderr, "{} bench failed: {}\n", name, error.what());
    status = 1;
  }
  std::filesystem::remove_all(scratch);
  return status;
}

}  // namespace kalvento::bench
