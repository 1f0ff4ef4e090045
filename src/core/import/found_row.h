#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <span>
#include <string>

#include "core/database/column_values.h"

namespace kalvento::core::import {

// Whether a found product or variant row already holds what the import would write into it,
// its missing marks clear.
enum class FoundRow { Holding, Differing };

// The found row at `first` of `found` (its missing-marks-clear flag, then the columns in the
// order of `values`) against the values.
FoundRow compare_found_row(const SQLite::Statement& found, int first,
                           std::span<const database::SqlValue> values);

// Overwrites a found row: `update` takes the values (?1 …), then `now`, then the row id. A row
// that already holds them gets `touch` instead, with `now` (?1) and the id (?2): only its times
// move, and its indexes are left alone.
void write_found_row(SQLite::Statement& update, SQLite::Statement& touch,
                     std::span<const database::SqlValue> values, FoundRow row,
                     const std::string& now, std::int64_t id);

}  // namespace kalvento::core::import
