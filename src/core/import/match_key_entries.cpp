#include "core/import/match_key_entries.h"

#include <SQLiteCpp/Column.h>

#include <tuple>

#include "core/catalog/dictionary_text.h"

namespace kalvento::core::import {

void MatchKeyEntries::read(SQLite::Statement& rows) {
  rows.tryReset();
  while (rows.executeStep()) {
    note(rows.getColumn(0).getInt64(), rows.getColumn(1).getString(),
         rows.getColumn(2).getInt64() != 0);
  }
  rows.tryReset();
}

std::optional<MatchKeyEntries::Entry> MatchKeyEntries::find(std::string_view value) const {
  const auto found = preferred_.find(catalog::catalog_match_key(value));
  if (found == preferred_.end()) return std::nullopt;
  return entries_.at(found->second);
}

void MatchKeyEntries::note(std::int64_t id, const std::string& text, bool active) {
  Entry& entry = entries_[id];
  entry = {id, text, active};
  offer(catalog::catalog_match_key(text), id);
}

void MatchKeyEntries::offer(const std::string& key, std::int64_t id) {
  const auto [held, inserted] = preferred_.try_emplace(key, id);
  if (inserted || held->second == id) return;
  const Entry& holder = entries_.at(held->second);
  const Entry& offered = entries_.at(id);
  // The holder keeps the key unless the offered row is active and it is not, or both are alike
  // and the offered row is older.
  if (std::tuple(!offered.active, offered.id) < std::tuple(!holder.active, holder.id)) {
    held->second = id;
  }
}

}  // namespace kalvento::core::import
