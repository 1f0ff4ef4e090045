/*
 * Turns text typed or sent for a profile into the form the program works with, or throws a
 * UserError worded for the user. The functions trim first and judge afterwards, and they depend on
 * nothing but their argument and fixed constants.
 */
#include "core/profiles/profile_rules.h"

#include <fmt/format.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "core/shared/names.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::profiles {

// The length is counted in code points after trimming, so "ş" counts as one although it takes two
// bytes in UTF-8.
std::string required_profile_name(std::string_view name) {
  auto trimmed = shared::trimmed_name(name, "Profil adı");
  if (!trimmed) throw UserError("Profil adı zorunlu.");
  // The name gives the profile's folder its name: a long one would make a path the file system
  // refuses.
  if (icu::UnicodeString::fromUTF8(*trimmed).countChar32() > kMaxProfileNameLength) {
    throw UserError(
        fmt::format("Profil adı en fazla {} karakter olabilir.", kMaxProfileNameLength));
  }
  return std::move(*trimmed);
}

std::string normalize_catalog_scope(const std::optional<std::string>& scope) {
  const std::string text = scope.value_or(kPrivateScope);
  // `trimmed` is a view into `text`, which therefore has to be a named local.
  const std::string_view trimmed = shared::trim_whitespace(text);
  if (trimmed.empty() || trimmed == kPrivateScope) return kPrivateScope;
  if (trimmed == kMainCatalogScope) return kMainCatalogScope;
  throw UserError(
      "Ürün havuzu modu geçersiz. Kendi ürün havuzu veya ana katalogdan kullan seçilmeli.");
}

std::string normalize_profile_theme_key(std::string_view theme_key) {
  std::string key(shared::trim_whitespace(theme_key));
  // Changes ASCII capitals only, whatever the locale: 'C' - 'A' + 'a' gives 'c', and other bytes
  // stay as they are.
  std::transform(key.begin(), key.end(), key.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (std::find(kThemeKeys.begin(), kThemeKeys.end(), key) == kThemeKeys.end()) {
    throw UserError("Seçilen profil teması desteklenmiyor.");
  }
  return key;
}

}  // namespace kalvento::core::profiles
