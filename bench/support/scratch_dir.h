#pragma once

#include <filesystem>
#include <functional>

namespace kalvento::bench {

// Runs a benchmark in a fresh temporary directory, removed afterwards; a failure is printed with
// the benchmark's name. Answers the process's exit status.
int run_in_scratch_dir(const char* name,
                       const std::function<void(const std::filesystem::path&)>& bench);

}  // namespace kalvento::bench
