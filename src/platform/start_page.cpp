/*
 * Looks up an embedded page file and, when it is HTML and a theme source is given, adds a class
 * naming the theme to its root element.
 */
#include "platform/start_page.h"

#include <algorithm>

namespace kalvento::platform {

std::string with_theme_class(std::string html, std::string_view theme_key) {
  const bool plain_word =
      !theme_key.empty() &&
      std::all_of(theme_key.begin(), theme_key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  constexpr std::string_view kRoot = "<html";
  const std::size_t root = html.find(kRoot);
  if (!plain_word || root == std::string::npos) return html;
  // For the key rose, the text class="profile-theme-rose" lands right after the five characters of
  // kRoot, before any attributes already there.
  html.insert(root + kRoot.size(), " class=\"profile-theme-" + std::string(theme_key) + "\"");
  return html;
}

std::optional<PageFile> find_page_file(std::string_view path, const ThemeSource& theme) {
  const EmbeddedAsset* asset = find_asset(path);
  if (asset == nullptr) return std::nullopt;
  PageFile file{asset, std::nullopt};
  if (theme && asset->mime_type().starts_with("text/html")) {
    file.themed = with_theme_class(std::string(asset->bytes()), theme());
  }
  return file;
}

}  // namespace kalvento::platform
