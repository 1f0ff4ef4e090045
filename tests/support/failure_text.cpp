/*
 * Turns the std::exception an action throws into its text; anything else thrown passes through to
 * the caller.
 */
#include "support/failure_text.h"

#include <gtest/gtest.h>

#include <exception>

namespace kalvento::testing {

std::string failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    return failure.what();
  }
  ADD_FAILURE() << "the call did not fail";
  return {};
}

}  // namespace kalvento::testing
