#pragma once

#include <optional>
#include <string>

namespace kalvento::core::products {

// The conditions of the product list's filters on `products p`, in one of two forms. The list
// walks the products newest change first and stops at the 200th that passes (see listed_sql).
enum class FilterForm {
  // Each walked product is tested on its own, looking up its own rows: cheap for a walk that
  // stops soon, which it does among the newest products when many pass.
  PerProduct,
  // A set of product ids that the statement builds once, in one pass over an index, in which each
  // walked product is then looked up: the cost of a walk that may cover the whole catalog.
  ProductSet,
};

// A filter that asks for the products without rows in `table` ("image_missing": no image,
// "not_sent": no publication record). For the whole catalog its condition reads those products'
// ids from the parameter `parameter`, a JSON array that products_without_rows fills.
struct AbsenceSet {
  const char* table;
  const char* product_index;  // an index of `table` that leads with `product_id`
  int parameter;
};

// The absence set an issue filter or a marketplace state asks for, if any.
std::optional<AbsenceSet> issue_absence(const std::string& issue);
std::optional<AbsenceSet> marketplace_absence(const std::string& state);

// The condition of an issue filter, already trimmed and lower-cased; one no product passes for a
// name of no check.
std::string issue_condition(const std::string& issue, FilterForm form);

// The condition of a marketplace state, already trimmed and lower-cased; one no product passes
// for a name of no state.
std::string marketplace_condition(const std::string& state, FilterForm form);

}  // namespace kalvento::core::products
