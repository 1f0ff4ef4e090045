#pragma once

#include <cstdint>
#include <filesystem>

namespace kalvento::bench {

// The single number a counting statement answers, read from the profile file at `db_path`.
std::int64_t count(const std::filesystem::path& db_path, const char* sql);

}  // namespace kalvento::bench
