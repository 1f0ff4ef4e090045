#pragma once

#include <string_view>

namespace kalvento::platform {

// The window serves the embedded front-end under its own scheme, on one origin.
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppStartUrl = "app://localhost/index.html";

// Whether `url` (as the web view reports it, already normalised) lies on the application's own
// origin.
bool is_app_url(std::string_view url);

// Whether `url` is one that the system's default handler opens for the page: http, https,
// mailto or tel.
bool is_external_link(std::string_view url);

enum class NavigationVerdict { Stay, OpenExternally, Refuse };

// How a navigation came about, as far as the verdict depends on it.
enum class NavigationKind {
  LinkClick,  // the user followed a link inside the page
  InPage,     // any other load in the page: script, form, reload, a frame's content
  NewWindow,  // target "_blank" or window.open
};

// What becomes of a navigation: the page stays on its own origin; a link the user follows, or a
// new window, to an http, https, mailto or tel URL leaves through the system's default handler;
// everything else (file: included) is refused. Loads that no click asked for (a frame's content,
// a script's redirect) never launch another program, and a new window is never opened inside this
// one, so an app URL there is refused too.
NavigationVerdict judge_navigation(std::string_view url, NavigationKind kind);

}  // namespace kalvento::platform
