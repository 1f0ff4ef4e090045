#pragma once

#include <string>

namespace kalvento::core::products {

// The conditions of the product list's filters on `products p`. The list walks the products
// newest first and stops at the 200th that passes (see list_sql), possibly after walking them
// all, so each condition costs little per walked product: a lookup in a set of product ids that
// the statement builds once, in one pass over an index.

// The condition of an issue filter, already trimmed and lower-cased; one no product passes for a
// name of no check.
std::string issue_condition(const std::string& issue);

// The condition of a marketplace state, already trimmed and lower-cased; one no product passes
// for a name of no state.
std::string marketplace_condition(const std::string& state);

}  // namespace kalvento::core::products
