#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::core::import {

// The rows of one dictionary table (or of one option's values) by the feed matching's key of
// their text (catalog_match_key): the entry a feed value may stand for when no row holds its
// dictionary key. Of the rows under one key, an active one is preferred, then the oldest. A whole
// dictionary is read into it at once, so the keys are kept in one open table (MatchWords) rather
// than an allocation per row.
class MatchKeyEntries {
 public:
  struct Entry {
    std::int64_t id = 0;
    bool active = false;
  };

  // Reads every row the statement gives: id, text, is_active.
  void read(SQLite::Statement& rows);

  // The preferred row under the value's catalog_match_key, or none.
  std::optional<Entry> find(std::string_view value) const;

  // A row written since the read: new, renamed or made active.
  void note(std::int64_t id, std::string_view text, bool active);

 private:
  MatchWords keys_;
  std::vector<Entry> preferred_;  // by key number
};

}  // namespace kalvento::core::import
