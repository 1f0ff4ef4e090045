/*
 * Checks both states of an Outcome: a success hands out its value, and a failure turns into a
 * UserError with the same text when value_or_throw is called.
 */
#include "core/shared/outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::shared {
namespace {

TEST(Outcome, CarriesAValueOrAFailureThatEndsTheCommandAsItsText) {
  Outcome<std::string> done(std::string("12 ürün"));
  ASSERT_TRUE(done.ok());
  EXPECT_EQ(done.value(), "12 ürün");
  // This call takes the outcome as an rvalue, so it comes after the other reads of it.
  EXPECT_EQ(std::move(done).value_or_throw(), "12 ürün");

  Outcome<std::string> refused(Failure{FailureKind::Transient, "Pazaryeri yanıt vermedi."});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().kind, FailureKind::Transient);
  try {
    std::move(refused).value_or_throw();
    ADD_FAILURE() << "no error";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "Pazaryeri yanıt vermedi.");
  }
}

}  // namespace
}  // namespace kalvento::core::shared
