/*
 * Sorts navigations by the text of their URL alone, keeping no state between calls.
 * judge_navigation first asks whether the URL's scheme is one handed to another program, then
 * whether the URL lies on the application's origin, and refuses what neither test claims.
 */
#include "platform/navigation_policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kalvento::platform {
namespace {

// The scheme of an absolute URL, lower-cased; empty when `url` has none.
std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  const auto is_scheme_char = [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
  };
  // A scheme opens with a letter, so "1a:b" has none. Reading scheme[0] needs the check above,
  // which has turned away a colon at position 0.
  if (std::isalpha(static_cast<unsigned char>(scheme[0])) == 0 ||
      !std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) {
    return {};
  }
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

bool is_app_url(std::string_view url) {
  // The slash right after the host rules out "app://localhost.other/" and user-info tricks.
  constexpr std::string_view kOriginPrefix = "app://localhost/";
  return url.substr(0, kOriginPrefix.size()) == kOriginPrefix;
}

bool is_external_link(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "tel"};
  const std::string scheme = scheme_of(url);
  // A URL without a scheme gives an empty string, which matches no entry.
  return std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
}

NavigationVerdict judge_navigation(std::string_view url, NavigationKind kind) {
  if (is_external_link(url)) {
    return kind == NavigationKind::InPage ? NavigationVerdict::Refuse
                                          : NavigationVerdict::OpenExternally;
  }
  if (kind != NavigationKind::NewWindow && is_app_url(url)) return NavigationVerdict::Stay;
  return NavigationVerdict::Refuse;
}

}  // namespace kalvento::platform
