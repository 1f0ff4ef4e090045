#include "core/database/sql_functions.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/shared/trim.h"

namespace kalvento::core::database {
namespace {

void trim_whitespace_function(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const std::string_view trimmed =
      shared::trim_whitespace(std::string_view(text, sqlite3_value_bytes(values[0])));
  sqlite3_result_text(context, trimmed.data(), static_cast<int>(trimmed.size()), SQLITE_TRANSIENT);
}

char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A search's two patterns made ready for the texts of one statement. Every text that LIKE lets
// through holds the like pattern's longest run of plain characters, ASCII letters folded as LIKE
// folds them; looking for that run first is much cheaper than running the pattern, which then
// runs on the texts that hold it only. The run is looked for from its last character backwards,
// the text's character under that last one telling how far the run may move on (a text of a
// million products holds a run it does not contain in a few comparisons, not one per character).
class SearchMatch {
 public:
  SearchMatch(std::string like, std::string glob) : like_(std::move(like)), glob_(std::move(glob)) {
    std::string run;
    for (const char c : like_) {
      if (c == '%' || c == '_') {
        if (run.size() > longest_run_.size()) longest_run_ = run;
        run.clear();
      } else {
        run += fold_ascii(c);
      }
    }
    if (run.size() > longest_run_.size()) longest_run_ = run;
    shift_.fill(longest_run_.size());
    for (std::size_t at = 0; at + 1 < longest_run_.size(); ++at) {
      shift_[static_cast<unsigned char>(longest_run_[at])] = longest_run_.size() - 1 - at;
    }
  }

  bool matches(std::string_view text) const {
    if (!holds_longest_run(text)) return false;
    const std::string whole(text);
    if (sqlite3_strlike(like_.c_str(), whole.c_str(), 0) != 0) return false;
    return glob_ == "*" || sqlite3_strglob(glob_.c_str(), whole.c_str()) == 0;
  }

 private:
  bool holds_longest_run(std::string_view text) const {
    const std::size_t length = longest_run_.size();
    if (length == 0) return true;
    for (std::size_t at = 0; at + length <= text.size();) {
      const char last = fold_ascii(text[at + length - 1]);
      if (last == longest_run_[length - 1]) {
        std::size_t matched = 1;
        while (matched < length &&
               fold_ascii(text[at + length - 1 - matched]) == longest_run_[length - 1 - matched]) {
          ++matched;
        }
        if (matched == length) return true;
      }
      at += shift_[static_cast<unsigned char>(last)];
    }
    return false;
  }

  std::string like_;
  std::string glob_;
  std::string longest_run_;
  std::array<std::size_t, 256> shift_{};  // by folded character: how far the run may move on
};

bool some_text_matches(const SearchMatch& match, int count, sqlite3_value** values) {
  for (int i = 2; i < count; ++i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
    if (text == nullptr) continue;
    if (match.matches({text, static_cast<std::size_t>(sqlite3_value_bytes(values[i]))})) {
      return true;
    }
  }
  return false;
}

// search_match(like, glob, text...): 1 when some text passes both patterns, else 0. The patterns
// are the same for every row of a statement, so they are made ready once and kept with it.
void search_match_function(sqlite3_context* context, int count, sqlite3_value** values) {
  if (const auto* kept = static_cast<const SearchMatch*>(sqlite3_get_auxdata(context, 0))) {
    sqlite3_result_int(context, some_text_matches(*kept, count, values) ? 1 : 0);
    return;
  }
  const auto* like = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const auto* glob = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
  if (like == nullptr || glob == nullptr) {
    sqlite3_result_int(context, 0);
    return;
  }
  auto* match = new SearchMatch(like, glob);
  sqlite3_result_int(context, some_text_matches(*match, count, values) ? 1 : 0);
  // SQLite deletes it itself when it cannot keep it; the next row then makes it again.
  sqlite3_set_auxdata(context, 0, match,
                      [](void* made) { delete static_cast<SearchMatch*>(made); });
}

}  // namespace

void register_sql_functions(SQLite::Database& db) {
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const auto& [name, arguments, function] :
       {std::tuple{"trim_whitespace", 1, &trim_whitespace_function},
        std::tuple{"search_match", -1, &search_match_function}}) {
    const int status = sqlite3_create_function_v2(db.getHandle(), name, arguments, kFlags, nullptr,
                                                  function, nullptr, nullptr, nullptr);
    if (status != SQLITE_OK) throw SQLite::Exception(db.getHandle(), status);
  }
}

}  // namespace kalvento::core::database
