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

// A file of the page as a face sends it: an embedded file as it is, or the start page wearing the
// running profile's theme, so that its first frame already shows it.
struct PageFile {
  const EmbeddedAsset* asset = nullptr;
  std::optional<std::string> themed;  // the start page with its theme, in place of the file

  const std::string& mime_type() const { return asset->mime_type(); }
  std::string_view bytes() const { return themed ? std::string_view(*themed) : asset->bytes(); }
};

// The file of the page at `path`, as find_asset finds it; nullopt when there is none.
std::optional<PageFile> find_page_file(std::string_view path, const ThemeSource& theme);

// `html` with the class "profile-theme-{key}" on its html element. A key that is not a plain word
// of lower-case letters leaves the page as it is.
std::string with_theme_class(std::string html, std::string_view theme_key);

}  // namespace kalvento::platform
