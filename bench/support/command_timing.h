#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/spawned_app.h"

namespace kalvento::bench {

// Reads the profile database and its write-ahead log whole, so that they are in the page cache as
// the files of a program in use are.
void load_database(const std::filesystem::path& db_path);

// A keep-alive client of the program that waits up to `read_timeout` for an answer: ten minutes
// by default, as a cold first call over a large catalog may take that long.
httplib::Client command_client(const SpawnedApp& app,
                               std::chrono::seconds read_timeout = std::chrono::minutes(10));

// One command as the front-end calls it over browser mode.
struct CommandCase {
  std::string label;
  std::string command;
  nlohmann::json arguments = nlohmann::json::object();
  std::optional<double> target_ms;  // for the median of the warm calls
};

// One call's time from the request to the whole answer read, the answer's size and its value.
struct TimedAnswer {
  double ms = 0;
  std::size_t bytes = 0;
  nlohmann::json value;
};

// Calls the command once and times it; an answer that is not a success throws with the body.
TimedAnswer timed_call(const SpawnedApp& app, httplib::Client& client, const CommandCase& command);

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
