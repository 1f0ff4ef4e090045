#pragma once

#include <stdexcept>
#include <string>

namespace kalvento {

// A failure meant for the user: its text (Turkish, or one of the few English wrappers) reaches
// the front-end unchanged through the dispatcher. It sits in the lowest layer so that every layer
// can raise one.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace kalvento
