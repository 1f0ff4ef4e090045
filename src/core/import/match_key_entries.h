#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kalvento::core::import {

// The rows of one dictionary table (or of one option's values) by the feed matching's key of
// their text (catalog_match_key): the entry a feed value may stand for when no row holds its
// dictionary key. Of the rows under one key, an active one is preferred, then the oldest.
class MatchKeyEntries {
 public:
  struct Entry {
    std::int64_t id = 0;
    std::string text;
    bool active = false;
  };

  // Reads every row the statement gives: id, text, is_active.
  void read(SQLite::Statement& rows);

  // The preferred row under the value's catalog_match_key, or none.
  std::optional<Entry> find(std::string_view value) const;

  // A row written since the read: new, renamed or made active.
  void note(std::int64_t id, const std::string& text, bool active);

 private:
  void offer(const std::string& key, std::int64_t id);

  std::unordered_map<std::int64_t, Entry> entries_;
  std::unordered_map<std::string, std::int64_t> preferred_;  // by catalog_match_key
};

}  // namespace kalvento::core::import
