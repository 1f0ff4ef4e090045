#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::price_stock {

// A marketplace price within this distance of the variants' price range counts as the same price.
// The screens' comparison of marketplace values compares with the same figure.
inline constexpr double kPriceTolerance = 0.01;

// The ids of the products (a SELECT of `product_id`) with a managed publication whose marketplace
// price lies outside the variants' price range by more than the tolerance, or whose marketplace
// stock differs from the variants' total (0 without variants), unless the seller closed the sale
// (sale_closed_sql), whose zero is kept on purpose; a listing that sold out by itself and has stock
// again differs. Each publication carrying a price
// or a stock is compared with its product's variants in one grouped pass; a missing bound or value
// compares as null, which never passes. With `product_id`, an SQL expression of the outer query,
// only that product's publications are compared.
std::string price_stock_difference_products_sql(std::string_view product_id = {});

}  // namespace kalvento::core::price_stock
