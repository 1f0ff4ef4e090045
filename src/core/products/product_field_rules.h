#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::products {

// The number checks and the name check shared by product and variant writes.

// "{label} negatif olamaz." for a value below zero; zero (also -0) passes.
void ensure_not_negative(double value, std::string_view label);

// The same check for a value that may be absent; an absent value passes.
template <typename Number>
void ensure_not_negative(const std::optional<Number>& value, std::string_view label) {
  if (value) ensure_not_negative(static_cast<double>(*value), label);
}

// The largest count a write accepts (stock, warranty months, shipping days): far beyond any
// real one, and small enough that the stock of every variant of a catalog adds up without leaving
// the 64-bit range.
inline constexpr std::int64_t kMaxCount = 1'000'000'000;

// ensure_not_negative, then "{label} en fazla 1.000.000.000 olabilir." above kMaxCount.
void ensure_count(std::int64_t value, std::string_view label);

template <typename Integer>
void ensure_count(const std::optional<Integer>& value, std::string_view label) {
  if (value) ensure_count(static_cast<std::int64_t>(*value), label);
}

// The largest amount a write accepts (prices, tax rates, weights, desi): beyond any real one, and
// small enough that sums and differences of amounts stay exact to the cent.
inline constexpr double kMaxAmount = 1'000'000'000;

// ensure_not_negative, then "{label} en fazla 1.000.000.000 olabilir." above kMaxAmount.
void ensure_amount(double value, std::string_view label);

inline void ensure_amount(const std::optional<double>& value, std::string_view label) {
  if (value) ensure_amount(*value, label);
}

// The labels of the product and variant names and codes in their refusals (see shared/names.h).
inline constexpr const char* kBrand = "Marka";
inline constexpr const char* kCategory = "Kategori";
inline constexpr const char* kProductCode = "Ürün kodu";
inline constexpr const char* kGroupCode = "Grup kodu";
inline constexpr const char* kVariantCode = "Varyant kodu";
inline constexpr const char* kSku = "SKU";
inline constexpr const char* kBarcode = "Barkod";
inline constexpr const char* kOptionName = "Seçenek adı";
inline constexpr const char* kOptionValue = "Seçenek değeri";

// The product name trimmed by `shared::trimmed_non_empty`; nothing left answers "Ürün adı bos
// olamaz.", a control character in it "Ürün adı kontrol karakteri içeremez.".
std::string required_product_name(const std::string& name);

}  // namespace kalvento::core::products
