#pragma once

#include <string>

namespace kalvento::core::products {

// The conditions of the product list's filters on `products p`. The list walks the products
// newest first and stops at the 200th that passes (see list_sql), possibly after walking them
// all, so each condition costs little per walked product: a probe of another table's index, or a
// lookup in a set of product ids that the statement builds once in one pass over another table.

// The condition of an issue filter, already trimmed and lower-cased; one no product passes for a
// name of no check.
std::string issue_condition(const std::string& issue);

// Whether the issue filter reads texts of the product's own row (its category or brand).
bool issue_reads_product_texts(const std::string& issue);

// The condition of a marketplace state, already trimmed and lower-cased; one no product passes
// for a name of no state.
std::string marketplace_condition(const std::string& state);

}  // namespace kalvento::core::products
