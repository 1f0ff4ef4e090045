/*
 * Checks how an uploaded file's name becomes its object name in storage. Extension and stem are
 * worked out separately, then joined behind a timestamp.
 */
#include "core/images/image_object_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kalvento::core::images {
namespace {

// An extension that isn't accepted gives way to the content type: photo.gif with image/png becomes
// png. The content type must match in case, so IMAGE/PNG falls through to the default, jpg.
TEST(ImageObjectNameTest, ExtensionComesFromTheNameOrElseTheContentType) {
  struct Case {
    const char* file_name;
    std::optional<std::string> content_type;
    const char* extension;
  };
  const Case cases[] = {
      {"Kış Ürünü (1).PNG", "image/png", "png"},
      {"photo.JPEG ", std::nullopt, "jpeg"},
      {"a.b.webp", "image/png", "webp"},
      {".png", std::nullopt, "png"},
      {"photo", "image/gif", "jpg"},
      {"photo", "image/webp", "webp"},
      {"photo.gif", "image/png", "png"},
      {"photo.gif", "IMAGE/PNG", "jpg"},
      {"photo", std::nullopt, "jpg"},
      {"evil.png/../x", "image/webp", "webp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image_extension(c.file_name, c.content_type), c.extension) << c.file_name;
  }
}

// The extension goes first, then each run of other characters becomes one dash, with none at the
// ends: "Kış Ürünü (1)" gives k-r-n-1. If nothing is left, the stem is "image".
TEST(ImageObjectNameTest, StemKeepsOnlyLowerCaseAsciiLettersAndDigitsInDashedRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"Kış Ürünü (1).PNG", "k-r-n-1"},
      {".png", "image"},
      {"ççç.jpg", "image"},
      {"photo", "photo"},
      {"My--Photo__2024.final.jpg", "my-photo-2024-final"},
      {"../../etc/passwd.png", "etc-passwd"},
      {"a/b\\c?d#e%2F.png", "a-b-c-d-e-2f"},
  };
  for (const auto& [file_name, stem] : cases) {
    EXPECT_EQ(sanitize_file_stem(file_name), stem) << file_name;
  }
}

TEST(ImageObjectNameTest, ObjectPathSitsUnderProductsWithTheTimeFirst) {
  EXPECT_EQ(product_image_object_path("Kış Ürünü (1).PNG", "image/png", 1700000000123),
            "products/1700000000123-k-r-n-1.png");
}

}  // namespace
}  // namespace kalvento::core::images
