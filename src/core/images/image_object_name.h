#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::images {

// The extension an uploaded image is stored under: the file name's own when it is jpg, jpeg, png
// or webp (any letter case), else one chosen by the content type, "jpg" by default.
std::string image_extension(std::string_view file_name,
                            const std::optional<std::string>& content_type);

// The file name without its extension, reduced to lower-case ASCII letters and digits in runs
// joined by single "-"; "image" when nothing is left. No "/", "." or other sign survives.
std::string sanitize_file_stem(std::string_view file_name);

// "products/{milliseconds}-{stem}.{extension}": where an uploaded product image is stored.
std::string product_image_object_path(std::string_view file_name,
                                      const std::optional<std::string>& content_type,
                                      std::int64_t unix_milliseconds);

}  // namespace kalvento::core::images
