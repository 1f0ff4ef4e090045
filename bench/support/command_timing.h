#pragma once

#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/spawned_app.h"

namespace kalvento::bench {

// Writes the file back to the disk and drops its pages from the operating system's cache, so the
// next read of it comes from the disk. A missing file is no error.
void evict_from_page_cache(const std::filesystem::path& file);

// The profile database and its write-ahead log out of the page cache.
void evict_database(const std::filesystem::path& db_path);

// Reads the profile database and its write-ahead log whole, so that they are in the page cache as
// the files of a program in use are.
void load_database(const std::filesystem::path& db_path);

// A keep-alive client of the program that waits minutes for an answer: a cold first call over a
// large catalog may take that long.
httplib::Client command_client(const SpawnedApp& app);

// One command as the front-end calls it over browser mode.
struct CommandCase {
  std::string label;
  std::string command;
  nlohmann::json arguments = nlohmann::json::object();
  std::optional<double> target_ms;  // for the median of the warm calls
};

// Calls the command once right after the database left the page cache (the cold first call), then
// seven times more; prints the answer's size, the cold call, the median and the minimum of the
// warm calls, and the median against the target. Every call is timed from the request to the
// whole answer read, so the dispatcher, the command and the answer's serialisation all count.
// Answers the answer of the last call.
nlohmann::json time_command(const SpawnedApp& app, httplib::Client& client,
                            const std::filesystem::path& db_path, const CommandCase& command);

// One call, timed the same way, without a cold call or repetitions: for commands that change what
// they work on. Prints like time_command and answers the answer.
nlohmann::json time_single_call(const SpawnedApp& app, httplib::Client& client,
                                const CommandCase& command);

}  // namespace kalvento::bench
