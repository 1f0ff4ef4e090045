#include "core/exports/export_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/user_error_text.h"

namespace kalvento::core::exports {
namespace {

namespace fs = std::filesystem;

// A move into place that fails answers the system's reason, not the text of a later clean-up.
TEST(StagedExportFileTest, AFailedMoveIntoPlaceCarriesTheSystemText) {
  kalvento::testing::TempDir dir;
  StagedExportFile file(dir.path() / "exports", "dorvale-products", "csv",
                        "CSV dosyası oluşturulamadı: {}");
  fs::remove(file.staging_path());
  EXPECT_EQ(kalvento::testing::user_error_text([&] { file.publish("CSV dosyası yazılamadı: {}"); }),
            "CSV dosyası yazılamadı: No such file or directory");
  EXPECT_TRUE(fs::is_empty(dir.path() / "exports"));
}

}  // namespace
}  // namespace kalvento::core::exports
