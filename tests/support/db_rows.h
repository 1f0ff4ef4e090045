#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kalvento::testing {

// Every row `sql` returns on the SQLite file at `path`, its columns joined by "|" (NULL as
// "NULL"); opened on a connection of its own, outside any pool.
std::vector<std::string> db_rows(const std::filesystem::path& path, const std::string& sql);

// Runs `sql` (one or more statements) on the SQLite file at `path`, creating it when missing.
void db_exec(const std::filesystem::path& path, const std::string& sql);

// The file's bytes, to show that an operation left a file untouched.
std::string file_bytes(const std::filesystem::path& path);

}  // namespace kalvento::testing
