#pragma once

#include <SQLiteCpp/Database.h>

namespace kalvento::core::database {

// The program's own SQL functions, registered on every connection it opens:
//   trim_whitespace(text)  the text without Unicode white space at either end (the trimming every
//                          writer applies before it stores a source text), NULL for NULL.
//   search_match(like, glob, text...)
//                          1 when some text, not NULL, passes both `text LIKE like` and
//                          `text GLOB glob`, else 0: a search over several columns of a row
//                          (shared::search_patterns makes the two patterns).
// SQLite's own TRIM() removes ASCII blanks only, so a reader that compares a product's text with
// a stored key calls trim_whitespace instead. search_match gives what LIKE and GLOB give, faster:
// it runs them only on texts that hold the pattern's plain characters.
void register_sql_functions(SQLite::Database& db);

}  // namespace kalvento::core::database
