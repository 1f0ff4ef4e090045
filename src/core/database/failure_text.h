#pragma once

#include <exception>
#include <string>

namespace kalvento::core::database {

// What the user reads when the database stayed locked by another writer past the wait of its
// connection, or no connection of the pool became free: nothing is wrong but the moment.
inline constexpr const char* kBusyText =
    "Katalog şu anda başka bir işlemle meşgul. Lütfen biraz sonra tekrar deneyin.";

// Whether `error` is the database being busy or locked, or a pool with no free connection.
bool is_busy_failure(const std::exception& error);

// The one translation of a failure into the text the user reads, wherever it is shown: the answer
// of a command, a batch's row, a job's error. A busy database reads as kBusyText; every other
// failure keeps its own text (a UserError's Turkish text, or the lower layer's message).
std::string failure_text(const std::exception& error);

}  // namespace kalvento::core::database
