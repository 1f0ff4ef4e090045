#pragma once

#include <SQLiteCpp/Database.h>

namespace kalvento::core::database {

// The program's own SQL functions, registered on every connection it opens:
//   trim_whitespace(text)  the text without Unicode white space at either end (the trimming every
//                          writer applies before it stores a source text), NULL for NULL.
// SQLite's own TRIM() removes ASCII blanks only, so a reader that compares a product's text with
// a stored key calls this one instead.
void register_sql_functions(SQLite::Database& db);

}  // namespace kalvento::core::database
