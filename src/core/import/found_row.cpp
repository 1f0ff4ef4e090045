/*
 * Compares a found row's stored columns with the values an import would write, then uses that
 * verdict to pick which of two prepared statements runs for the row.
 */
#include "core/import/found_row.h"

#include <SQLiteCpp/Column.h>

namespace kalvento::core::import {

FoundRow compare_found_row(const SQLite::Statement& found, int first,
                           std::span<const database::SqlValue> values) {
  // The flag sits at `first`, so the values start one column later; a flag other than 1 makes the
  // row differ without its columns being compared.
  const bool holding =
      found.getColumn(first).getInt() == 1 && database::row_holds(found, first + 1, values);
  return holding ? FoundRow::Holding : FoundRow::Differing;
}

void write_found_row(SQLite::Statement& update, SQLite::Statement& touch,
                     std::span<const database::SqlValue> values, FoundRow row,
                     const std::string& now, std::int64_t id) {
  if (row == FoundRow::Holding) {
    touch.tryReset();
    touch.bind(1, now);
    touch.bind(2, id);
    touch.exec();
    return;
  }
  // With five values bound at ?1 to ?5, `after` is 6: `now` goes to ?6 and the id to ?7.
  const int after = static_cast<int>(values.size()) + 1;
  update.tryReset();
  database::bind_row(update, 1, values);
  update.bind(after, now);
  update.bind(after + 1, id);
  update.exec();
}

}  // namespace kalvento::core::import
