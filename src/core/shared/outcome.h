#pragma once

#include <string>
#include <utility>
#include <variant>

#include "platform/user_error.h"

namespace kalvento::core::shared {

// What an expected failure means for the caller.
enum class FailureKind {
  // The input itself is refused: a record of an import, an item of a batch.
  Rejected,
  // The other side may take the same request later: worth another try.
  Transient,
  // The other side refuses the request as it is: another try fails the same way.
  Permanent,
};

// An expected failure as a value: its kind and the text the user sees.
struct Failure {
  FailureKind kind;
  std::string message;
};

// The result of a step that can fail in an expected way: its value, or a Failure the caller
// records or acts on. Faults nobody expects still throw.
template <typename T>
class Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}
  Outcome(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const Failure& failure() const { return std::get<Failure>(state_); }

  // The value, or the failure's text as a UserError, for a caller whose whole command ends with it.
  T value_or_throw() && {
    if (!ok()) throw UserError(failure().message);
    return std::get<T>(std::move(state_));
  }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace kalvento::core::shared
