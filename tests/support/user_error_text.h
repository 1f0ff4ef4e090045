#pragma once

#include <string>

#include "core/shared/user_error.h"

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

}  // namespace kalvento::testing
