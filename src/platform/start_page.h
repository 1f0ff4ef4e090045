#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/embedded_assets.h"

namespace kalvento::platform {

// Names the theme the start page wears ("rose"); the faces ask it each time the page is loaded,
// so a reload after a theme change or a profile switch paints the new one.
using ThemeSource = std::function<std::string()>;

// The embedded file at `path`, as load_asset finds it; the start page comes with the theme class
// on its root element, so the page's first frame already wears the running profile's theme.
std::optional<Asset> load_page_asset(std::string_view path, const ThemeSource& theme);

// `html` with the class "profile-theme-{key}" on its html element. A key that is not a plain word
// of lower-case letters leaves the page as it is.
std::string with_theme_class(std::string html, std::string_view theme_key);

}  // namespace kalvento::platform
