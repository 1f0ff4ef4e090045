#pragma once

#include <functional>
#include <string>

namespace kalvento::testing {

// The text of the exception `action` ends with; an action that does not fail fails the test.
std::string failure_of(const std::function<void()>& action);

}  // namespace kalvento::testing
