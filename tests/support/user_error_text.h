#pragma once

#include <exception>
#include <string>

#include "platform/user_error.h"

namespace kalvento::testing {

// The text of the UserError that `action` throws, or "<no error>" when it throws none.
template <typename Action>
std::string user_error_text(Action&& action) {
  try {
    action();
  } catch (const UserError& error) {
    return error.what();
  }
  return "<no error>";
}

// The text of any exception `action` throws (a database error as well), or "<no error>".
template <typename Action>
std::string error_text(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "<no error>";
}

}  // namespace kalvento::testing
