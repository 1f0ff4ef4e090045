/*
 * Turns an uploaded file's name, content type and time into the path it is stored under. Stem and
 * extension are worked out separately from the same last dot, then joined behind the milliseconds.
 */
#include "core/images/image_object_name.h"

#include <fmt/format.h>

#include "core/shared/trim.h"

namespace kalvento::core::images {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii_alphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string image_extension(std::string_view file_name,
                            const std::optional<std::string>& content_type) {
  const auto dot = file_name.rfind('.');
  if (dot != std::string_view::npos) {
    // A name ending in a dot gives an empty extension, which falls through to the content type
    // like an unknown one.
    std::string extension(shared::trim_whitespace(file_name.substr(dot + 1)));
    for (char& c : extension) c = ascii_lower(c);
    if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "webp") {
      return extension;
    }
  }
  // Compares the whole text exactly; an absent type, "image/jpeg" and "image/gif" all end as
  // "jpg".
  if (content_type == "image/webp") return "webp";
  if (content_type == "image/png") return "png";
  return "jpg";
}

std::string sanitize_file_stem(std::string_view file_name) {
  // Without a dot, `rfind` gives `npos` and the whole name is the stem.
  const std::string_view stem = file_name.substr(0, file_name.rfind('.'));
  // Every byte of a non-ASCII character becomes a separator; runs of separators collapse, so the
  // result is the same as replacing whole characters.
  std::string sanitized;
  bool separator_pending = false;
  for (const char c : stem) {
    if (!is_ascii_alphanumeric(c)) {
      separator_pending = true;
      continue;
    }
    // A separator is written just before the next kept character, so none leads or trails: "Foto
    // (1)" becomes "foto-1".
    if (separator_pending && !sanitized.empty()) sanitized.push_back('-');
    separator_pending = false;
    sanitized.push_back(ascii_lower(c));
  }
  return sanitized.empty() ? "image" : sanitized;
}

std::string product_image_object_path(std::string_view file_name,
                                      const std::optional<std::string>& content_type,
                                      std::int64_t unix_milliseconds) {
  return fmt::format("products/{}-{}.{}", unix_milliseconds, sanitize_file_stem(file_name),
                     image_extension(file_name, content_type));
}

}  // namespace kalvento::core::images
