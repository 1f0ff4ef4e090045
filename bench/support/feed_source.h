#pragma once

#include <filesystem>

#include "support/in_process_app.h"

namespace kalvento::bench {

// Makes a supplier and, as feed source 1, a file source over the generated feed at `feed` with
// its fields mapped as a user would map them.
void add_feed_source(InProcessApp& app, const std::filesystem::path& feed);

}  // namespace kalvento::bench
