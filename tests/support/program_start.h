#pragma once

#include <filesystem>
#include <string>

namespace kalvento::testing {

// How a start of the real program in browser mode ended: it came up and served (then it was
// stopped at once), or it exited, with its status and what it printed.
struct ProgramStart {
  bool served = false;
  int exit_status = -1;
  // Standard output and standard error together.
  std::string output;
};

// Starts this build's program in browser mode on `data_dir` and waits until it serves or exits.
ProgramStart try_start_program(const std::filesystem::path& data_dir);

}  // namespace kalvento::testing
