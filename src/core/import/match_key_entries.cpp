#include "core/import/match_key_entries.h"

#include <SQLiteCpp/Column.h>

#include <tuple>

#include "core/catalog/dictionary_text.h"

namespace kalvento::core::import {

void MatchKeyEntries::read(SQLite::Statement& rows) {
  rows.tryReset();
  while (rows.executeStep()) {
    const SQLite::Column text = rows.getColumn(1);
    note(rows.getColumn(0).getInt64(), std::string_view(text.getText(), text.getBytes()),
         rows.getColumn(2).getInt64() != 0);
  }
  rows.tryReset();
}

std::optional<MatchKeyEntries::Entry> MatchKeyEntries::find(std::string_view value) const {
  const std::optional<std::uint32_t> number = keys_.find(catalog::catalog_match_key(value));
  if (!number) return std::nullopt;
  return preferred_[*number];
}

void MatchKeyEntries::note(std::int64_t id, std::string_view text, bool active) {
  const std::uint32_t number = keys_.number(catalog::catalog_match_key(text));
  const Entry offered{id, active};
  if (number == preferred_.size()) {
    preferred_.push_back(offered);
    return;
  }
  Entry& held = preferred_[number];
  // The holder keeps the key unless it is the same row, or the offered row is active and it is
  // not, or both are alike and the offered row is older.
  if (held.id == id || std::tuple(!active, id) < std::tuple(!held.active, held.id)) held = offered;
}

}  // namespace kalvento::core::import
