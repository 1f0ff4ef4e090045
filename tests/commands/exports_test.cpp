/*
 * Runs the CSV and workbook export commands on a small seeded catalog and compares what they write
 * with exact text. The fixture's exported() runs a command, checks its answer and file name and
 * hands back the file's bytes, so quoting, blanks and column order all count in the comparisons. A
 * workbook is a zip archive, so its XML parts are read through the unzip program, which must be
 * installed. The expected lines and counts are tied to the rows of kCatalog: changing one row
 * shifts the results of several tests.
 */
#include "commands/exports.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/catalog_commands.h"
#include "support/db_rows.h"

namespace kalvento::commands {
namespace {

using ::testing::MatchesRegex;

namespace fs = std::filesystem;

// A two-product catalog of one feed source whose values need every quoting and number rule, and
// a third product whose supplier row is missing.
constexpr const char* kCatalog = R"(
  INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarikçi', 't', 't');
  INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
    VALUES (1, 1, 'Besleme', 'url', 't', 't');
  INSERT INTO products (id, supplier_id, xml_source_id, external_product_code, group_code, name,
                        description, brand, category_path, status, created_at, updated_at)
    VALUES (1, 1, 1, 'P-1', 'G-1', 'Tişört, Pamuk', 'Yumuşak "kumaş"' || char(10) || 'ikinci',
            ' Marka', 'Giyim > Tişört', 'active', 't', '2024-05-01T10:00:00+00:00'),
           (2, 1, 1, NULL, 'G-2', 'Kupa', NULL, NULL, NULL, 'passive', 't',
            '2024-05-02T00:00:00+00:00'),
           (3, 9, 1, NULL, NULL, 'Yetim', NULL, NULL, NULL, 'active', 't',
            '2024-05-03T00:00:00+00:00');
  INSERT INTO product_variants (id, product_id, external_variant_code, sku, barcode,
                                option_1_name, option_1_value, option_2_name, option_2_value,
                                purchase_price, sale_price, calculated_price, tax_rate,
                                stock_quantity, status, created_at, updated_at)
    VALUES (1, 1, NULL, 'SKU-1', '869', 'Renk', 'Kırmızı', 'Beden', 'M', 10, 12.5, NULL, 20, 5,
            'active', 't', 't'),
           (2, 1, ' V-2 ', '  ', '', NULL, NULL, NULL, NULL, NULL, 100, 0, 18.5, -1,
            'passive', 't', 't');
  INSERT INTO product_variants (id, product_id, created_at, updated_at) VALUES (3, 3, 't', 't');
  INSERT INTO product_images (product_id, variant_id, image_url, sort_order, created_at)
    VALUES (1, NULL, 'https://img/p0.jpg', 0, 't'), (1, 2, 'https://img/v2.jpg', 5, 't');
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)
    INSERT INTO product_images (product_id, image_url, sort_order, created_at)
      SELECT 2, printf('https://img/k%02d.jpg', i), i, 't' FROM n;)";

class ExportCommandsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Only computes the path, beside the profile's database. The folder need not exist yet, and
  // RefusalsCreateNothing depends on that.
  fs::path exports_dir() const { return db_path().parent_path() / "exports"; }

  // Runs the export and answers the written file's text, checking the answer's shape.
  std::string exported(const char* command, const json& args, std::uint64_t rows,
                       const std::string& file_prefix) {
    const auto answer = ok(command, args);
    // Exactly two keys are allowed, exported_rows and file_path, so an extra key in the answer
    // fails here as well.
    EXPECT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer["exported_rows"], rows);
    const fs::path path = answer["file_path"].get<std::string>();
    EXPECT_EQ(path.parent_path(), exports_dir());
    const std::string name = path.filename().string();
    // The pattern must match the whole name: prefix, 14 digits, an optional counter such as -1,
    // then the extension. A file of another layout fails, since dorvale-opencart-products does not
    // begin with dorvale-products.
    EXPECT_THAT(name, MatchesRegex(file_prefix + R"(-[0-9]{14}(-[0-9]+)?\.(csv|xlsx))"));
    return kalvento::testing::file_bytes(path);
  }

  // Nothing but finished exports is left in the folder.
  void expect_only_finished_files() const {
    // Iterating throws if the folder is missing, so call this only after an export has succeeded.
    for (const auto& entry : fs::directory_iterator(exports_dir())) {
      // With position 0, rfind tests only the start of the name. A staging name such as
      // .dorvale-products-….part begins with a dot and therefore fails.
      EXPECT_EQ(entry.path().filename().string().rfind("dorvale-", 0), 0u) << entry.path();
    }
  }
};

TEST_F(ExportCommandsTest, StandardLayoutWritesEveryLineWithItsSupplierAndSource) {
  exec(kCatalog);
  // Three lines come from three products: two variants of product 1, then product 2 without a
  // variant. Product 3 is left out because supplier 9 does not exist. NULL becomes an empty field
  // while a stored 0 stays 0, as in variant 2's calculated price. Blanks are kept as stored: the
  // SKU of two spaces and the leading space of the brand both survive. The date is the product's,
  // not the variant's 't'.
  EXPECT_EQ(exported("export_products_csv", json::object(), 3, "dorvale-products"),
            "supplier_name,xml_source_name,product_id,variant_id,external_product_code,"
            "external_variant_code,group_code,name,description,brand,category_path,sku,barcode,"
            "option_1_name,option_1_value,option_2_name,option_2_value,option_3_name,"
            "option_3_value,purchase_price,sale_price,calculated_price,currency,tax_rate,"
            "stock_quantity,product_status,variant_status,updated_at\n"
            "Tedarikçi,Besleme,1,1,P-1,,G-1,\"Tişört, Pamuk\",\"Yumuşak \"\"kumaş\"\"\nikinci\", "
            "Marka,Giyim > Tişört,SKU-1,869,Renk,Kırmızı,Beden,M,,,10,12.5,,TRY,20,5,active,"
            "active,2024-05-01T10:00:00+00:00\n"
            "Tedarikçi,Besleme,1,2,P-1, V-2 ,G-1,\"Tişört, Pamuk\",\"Yumuşak \"\"kumaş\"\"\n"
            "ikinci\", Marka,Giyim > Tişört,  ,,,,,,,,,100,0,TRY,18.5,-1,active,passive,"
            "2024-05-01T10:00:00+00:00\n"
            "Tedarikçi,Besleme,2,,,,G-2,Kupa,,,,,,,,,,,,,,,,,,passive,,"
            "2024-05-02T00:00:00+00:00\n");
  expect_only_finished_files();
}

TEST_F(ExportCommandsTest, OpencartLayoutDerivesIdentifierFlagPriceAndFirstImage) {
  exec(kCatalog);
  // The padded profile name is accepted. The model column takes the first code that is not blank:
  // SKU-1 for variant 1, the trimmed external code V-2 for variant 2 whose SKU is only spaces, the
  // group code G-2 for product 2, and the id 3 where no code exists. Product 3 appears here
  // although its supplier is missing, which makes four lines.
  EXPECT_EQ(exported("export_products_csv", request({{"profile", " opencart "}}), 4,
                     "dorvale-opencart-products"),
            "model,sku,upc,name,description,meta_title,manufacturer,categories,price,quantity,"
            "currency,tax_rate,status,subtract,shipping,image,dorvale_product_id,"
            "dorvale_variant_id\n"
            "SKU-1,SKU-1,869,\"Tişört, Pamuk\",\"Yumuşak \"\"kumaş\"\"\nikinci\",\"Tişört, "
            "Pamuk\", Marka,Giyim > Tişört,12.5,5,TRY,20,1,1,1,https://img/p0.jpg,1,1\n"
            "V-2,  ,,\"Tişört, Pamuk\",\"Yumuşak \"\"kumaş\"\"\nikinci\",\"Tişört, Pamuk\", "
            "Marka,Giyim > Tişört,0,-1,TRY,18.5,0,1,1,https://img/v2.jpg,1,2\n"
            "G-2,,,Kupa,,Kupa,,,,,TRY,,0,1,1,https://img/k01.jpg,2,\n"
            "3,,,Yetim,,Yetim,,,,0,TRY,20,1,1,1,,3,3\n");
}

TEST_F(ExportCommandsTest, WoocommerceLayoutStandsEveryVariantAloneWithTenImages) {
  exec(kCatalog);
  // Product 2 has twelve images, k01 to k12, and the layout keeps the first ten. They are joined
  // with a comma and a space, so the expected cell stands in quotes.
  std::string first_ten;
  for (int i = 1; i <= 10; ++i)
    first_ten += fmt::format("{}https://img/k{:02}.jpg", i > 1 ? ", " : "", i);
  // A line with a variant is a variation and product 2, which has none, is simple. Variant 2 lists
  // its own image first and the product's after it; variant 1 has only p0.jpg, since v2.jpg
  // belongs to its sibling. SKU is filled from the same chain of codes as the model column of the
  // opencart layout.
  EXPECT_EQ(exported("export_products_csv", request({{"profile", "woocommerce"}}), 4,
                     "dorvale-woocommerce-products"),
            "Type,SKU,Name,Published,Description,Regular price,Stock,Categories,Images,Brands,"
            "\"GTIN, UPC, EAN, or ISBN\",Attribute 1 name,Attribute 1 value(s),Attribute 2 name,"
            "Attribute 2 value(s),Attribute 3 name,Attribute 3 value(s),"
            "Meta: dorvale_product_id,Meta: dorvale_variant_id\n"
            "variation,SKU-1,\"Tişört, Pamuk\",1,\"Yumuşak \"\"kumaş\"\"\nikinci\",12.5,5,"
            "Giyim > Tişört,https://img/p0.jpg, Marka,869,Renk,Kırmızı,Beden,M,,,1,1\n"
            "variation,V-2,\"Tişört, Pamuk\",0,\"Yumuşak \"\"kumaş\"\"\nikinci\",0,-1,"
            "Giyim > Tişört,\"https://img/v2.jpg, https://img/p0.jpg\", Marka,,,,,,,,1,2\n"
            "simple,G-2,Kupa,0,,,,,\"" +
                first_ten +
                "\",,,,,,,,,2,\n"
                "variation,3,Yetim,1,,,0,,,,,,,,,,,3,3\n");
}

TEST_F(ExportCommandsTest, FiltersKeepMatchingLinesOfEachLayout) {
  exec(kCatalog);
  // Counts are out of 3 standard lines and 4 shop lines. The status filter reads the product:
  // "passive" finds only product 2, although variant 2 is passive too. Filters are trimmed, blank
  // ones are ignored, and status is case-sensitive. Supplier and source names are searched only by
  // the standard layout, hence 3 and 0 for "tedarik". A % in the query acts as a wildcard, and
  // "TİŞÖRT" finds "Tişört", which needs more than the ASCII case folding of SQLite's own LIKE.
  const struct {
    json record;
    std::uint64_t standard, shop;
  } cases[] = {
      {nullptr, 3, 4},
      {{{"query", "   "}, {"status", ""}}, 3, 4},
      {{{"status", "passive"}}, 1, 1},
      {{{"status", " active "}}, 2, 3},
      {{{"status", "Active"}}, 0, 0},
      {{{"query", "869"}}, 1, 1},
      {{{"query", "kupa"}}, 1, 1},
      {{{"query", "tedarik"}}, 3, 0},
      {{{"query", "besleme"}}, 3, 0},
      {{{"query", "Ku%a"}}, 1, 1},
      {{{"query", "TİŞÖRT"}}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.dump());
    EXPECT_EQ(ok("export_products_csv", request(c.record))["exported_rows"], c.standard);
    // The workbook must apply the same filters as the standard CSV, so both are held to one count.
    EXPECT_EQ(ok("export_products_xlsx", request(c.record))["exported_rows"], c.standard);
    // The copy keeps the case's filter and adds the layout name, so one table row covers both
    // layouts.
    json opencart = c.record.is_null() ? json::object() : c.record;
    opencart["profile"] = "opencart";
    EXPECT_EQ(ok("export_products_csv", request(opencart))["exported_rows"], c.shop);
  }
}

TEST_F(ExportCommandsTest, EmptyCatalogWritesTheHeaderOnly) {
  const std::string csv = exported("export_products_csv", json::object(), 0, "dorvale-products");
  // The first line break is also the last byte, so no data line follows the header.
  EXPECT_EQ(csv.find('\n'), csv.size() - 1);
  EXPECT_EQ(exported("export_products_csv", request({{"profile", "opencart"}}), 0,
                     "dorvale-opencart-products")
                .rfind("model,sku,", 0),
            0u);
  // The text is not needed; the call is made for the checks inside exported(). A null request is
  // accepted like a missing one.
  exported("export_products_xlsx", request(nullptr), 0, "dorvale-products");
}

TEST_F(ExportCommandsTest, RefusalsCreateNothing) {
  // Profile names are case-sensitive: "OpenCart" is refused although "opencart" is a known layout.
  for (const char* profile : {"OpenCart", "excel"}) {
    EXPECT_EQ(error("export_products_csv", request({{"profile", profile}})),
              fmt::format("Desteklenmeyen export profili: {}", profile));
  }
  // The profile is checked before the folder is created. The next step needs this too, because it
  // puts a plain file at that very path.
  EXPECT_FALSE(fs::exists(exports_dir()));

  {
    // A regular file where the folder should be makes creating the directory fail, without
    // touching any permissions.
    std::FILE* blocker = std::fopen(exports_dir().c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
  }
  for (const char* command : {"export_products_csv", "export_products_xlsx"}) {
    // Only the start of the message is compared, as what follows the prefix is not fixed here.
    EXPECT_EQ(error(command, json::object()).rfind("Export klasörü oluşturulamadı: ", 0), 0u);
  }
}

// A run that fails after its file was opened leaves nothing in the folder, not even a part of
// the file, and answers the database's own text.
TEST_F(ExportCommandsTest, AFailedRunLeavesNoFileBehind) {
  exec(kCatalog);
  // Each layout loses a table it reads: opencart fails on product_images, the standard CSV and the
  // workbook on xml_sources.
  exec("DROP TABLE product_images; ALTER TABLE xml_sources RENAME TO feed_sources;");
  EXPECT_EQ(error("export_products_csv", request({{"profile", "opencart"}})),
            "no such table: product_images");
  EXPECT_EQ(error("export_products_csv", json::object()), "no such table: xml_sources");
  EXPECT_EQ(error("export_products_xlsx", json::object()), "no such table: xml_sources");
  // The folder exists, so the runs got past creating it. Asserting this first matters because
  // is_empty throws on a missing path; it also counts dot files, so a leftover staging file would
  // be noticed.
  ASSERT_TRUE(fs::is_directory(exports_dir()));
  EXPECT_TRUE(fs::is_empty(exports_dir()));
}

// A workbook's parts, read back with unzip.
std::string zip_part(const fs::path& zip, const std::string& part) {
  // The -p option writes the part's bytes to standard output, and the quotes keep a path with
  // spaces in one piece for the shell.
  const std::string command = fmt::format("unzip -p '{}' '{}'", zip.string(), part);
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  std::array<char, 4096> buffer;
  std::size_t read;
  // Reads until fread returns 0. The buffer is not null-terminated, so the number of bytes read
  // must be passed to append.
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    text.append(buffer.data(), read);
  // pclose waits for unzip and returns its exit status, which is not 0 when the archive or the
  // part cannot be read. Without this check a missing part would look like an empty text, and
  // searches for absent cells would pass.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

TEST_F(ExportCommandsTest, WorkbookHoldsTheStandardColumnsWithNumbersAsNumbers) {
  exec(kCatalog);
  // The opencart profile is passed on purpose: the workbook ignores the layout and writes the 3
  // standard lines under the plain dorvale-products name.
  const auto answer = ok("export_products_xlsx", request({{"profile", "opencart"}}));
  EXPECT_EQ(answer["exported_rows"], 3);
  const fs::path path = answer["file_path"].get<std::string>();
  // No counter is allowed here, because this is the first export into the folder.
  EXPECT_THAT(path.filename().string(), MatchesRegex(R"(dorvale-products-[0-9]{14}\.xlsx)"));
  expect_only_finished_files();

  EXPECT_NE(zip_part(path, "xl/workbook.xml").find(R"(<sheet name="Products" sheetId="1")"),
            std::string::npos);
  const std::string sheet = zip_part(path, "xl/worksheets/sheet1.xml");
  // Row 1, the header, stays in view while the rows below it scroll.
  EXPECT_NE(
      sheet.find(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"),
      std::string::npos);
  EXPECT_NE(sheet.find(R"(<c r="A1" s="1" t="inlineStr"><is><t>supplier_name</t></is></c>)"),
            std::string::npos);
  // Column 28 is AB, since Z is the 26th, so this cell is updated_at of the first data line. Sheet
  // rows 2, 3 and 4 are variant 1, variant 2 and product 2.
  EXPECT_NE(sheet.find(R"(<c r="AB2" t="inlineStr"><is><t>2024-05-01T10:00:00+00:00</t></is></c>)"),
            std::string::npos);
  EXPECT_NE(zip_part(path, "xl/styles.xml").find("<b/>"), std::string::npos);

  // Header cells bold; prices, tax rates, ids and stock as number cells; absent values no cell;
  // texts as text cells written as the rows go (constant-memory mode: inline strings).
  EXPECT_NE(sheet.find(R"(<c r="AB1" s="1" t="inlineStr">)"), std::string::npos);
  for (const char* cell :
       {R"(<c r="C2"><v>1</v></c>)", R"(<c r="T2"><v>10</v></c>)", R"(<c r="U2"><v>12.5</v></c>)",
        R"(<c r="X3"><v>18.5</v></c>)", R"(<c r="V3"><v>0</v></c>)", R"(<c r="Y3"><v>-1</v></c>)",
        R"(<c r="C4"><v>2</v></c>)"}) {
    EXPECT_NE(sheet.find(cell), std::string::npos) << cell;
  }
  // Each pattern stops before the cell's attributes, so a cell of whatever type would be found. T3
  // is variant 2's missing purchase price, the cells in row 4 are variant columns of product 2,
  // and A5 would be a fourth data line.
  for (const char* absent : {R"(<c r="T3")", R"(<c r="D4")", R"(<c r="F4")", R"(<c r="L4")",
                             R"(<c r="Y4")", R"(<c r="AA4")", R"(<c r="A5")"}) {
    EXPECT_EQ(sheet.find(absent), std::string::npos) << absent;
  }
  EXPECT_NE(sheet.find(R"(<c r="Z4" t="inlineStr">)"), std::string::npos);
  // A text stored empty (variant 2's barcode) is an empty text cell, not a missing one.
  EXPECT_NE(sheet.find(R"(<c r="M3" t="inlineStr"><is><t></t></is></c>)"), std::string::npos);
}

// A text from a feed that a spreadsheet would read as a formula gets a leading apostrophe in every
// CSV layout, while the numbers the export writes itself stay as they are; the workbook keeps
// such texts as text cells.
TEST_F(ExportCommandsTest, FeedTextsNeverBecomeFormulas) {
  // The texts start with each character that is guarded: @, =, -, + , tab and carriage return.
  // 'M=L' has its sign in the middle and stays unchanged. The SKU '-5' is text while price and
  // stock are the number -5, so one line shows both treatments.
  exec(R"(
    INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, '@Tedarik', 't', 't');
    INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 1, 'Besleme', 'url', 't', 't');
    INSERT INTO products (id, supplier_id, xml_source_id, name, description, brand, category_path,
                          status, created_at, updated_at)
      VALUES (1, 1, 1, '=HYPERLINK("x")', '-indirim', '+Marka', char(9) || 'Giyim', 'active',
              't', 'u');
    INSERT INTO product_variants (id, product_id, sku, barcode, option_1_name, option_1_value,
                                  sale_price, stock_quantity, created_at, updated_at)
      VALUES (1, 1, '-5', char(13) || '869', 'Beden', 'M=L', -5, -5, 't', 't');)");
  // The apostrophe is added first and quoting follows, so it sits inside the quotes. A carriage
  // return forces quotes, a tab does not.
  EXPECT_EQ(exported("export_products_csv", json::object(), 1, "dorvale-products"),
            "supplier_name,xml_source_name,product_id,variant_id,external_product_code,"
            "external_variant_code,group_code,name,description,brand,category_path,sku,"
            "barcode,option_1_name,option_1_value,option_2_name,option_2_value,option_3_name,"
            "option_3_value,purchase_price,sale_price,calculated_price,currency,tax_rate,"
            "stock_quantity,product_status,variant_status,updated_at\n"
            "'@Tedarik,Besleme,1,1,,,,\"'=HYPERLINK(\"\"x\"\")\",'-indirim,'+Marka,'\tGiyim,'-5,"
            "\"'\r869\",Beden,M=L,,,,,,-5,,TRY,20,-5,active,active,u\n");
  // The header is cut off by its exact length, so only the data line is compared. The model taken
  // from the SKU gets its own apostrophe, and so does the meta title taken from the name.
  EXPECT_EQ(exported("export_products_csv", request({{"profile", "opencart"}}), 1,
                     "dorvale-opencart-products")
                .substr(std::string_view("model,sku,upc,name,description,meta_title,"
                                         "manufacturer,categories,price,quantity,currency,"
                                         "tax_rate,status,subtract,shipping,image,"
                                         "dorvale_product_id,dorvale_variant_id\n")
                            .size()),
            "'-5,'-5,\"'\r869\",\"'=HYPERLINK(\"\"x\"\")\",'-indirim,\"'=HYPERLINK(\"\"x\"\")\","
            "'+Marka,'\tGiyim,-5,-5,TRY,20,1,1,1,,1,1\n");
  const std::string woocommerce =
      exported("export_products_csv", request({{"profile", "woocommerce"}}), 1,
               "dorvale-woocommerce-products");
  // Everything after the first line break is the data line, since the header contains no break of
  // its own.
  EXPECT_EQ(woocommerce.substr(woocommerce.find('\n') + 1),
            "variation,'-5,\"'=HYPERLINK(\"\"x\"\")\",1,'-indirim,-5,-5,'\tGiyim,,'+Marka,"
            "\"'\r869\",Beden,M=L,,,,,1,1\n");

  const fs::path workbook =
      ok("export_products_xlsx", json::object())["file_path"].get<std::string>();
  const std::string sheet = zip_part(workbook, "xl/worksheets/sheet1.xml");
  // The text is stored without an apostrophe; its cell type already keeps it from being read as a
  // formula.
  EXPECT_NE(sheet.find(R"(<c r="H2" t="inlineStr"><is><t>=HYPERLINK("x")</t></is></c>)"),
            std::string::npos)
      << sheet;
  // Formulas in a sheet are written as f elements, so none may occur anywhere.
  EXPECT_EQ(sheet.find("<f>"), std::string::npos);
}

// Exports that finish within the same second each keep their own file.
TEST_F(ExportCommandsTest, ExportsOfOneSecondNeverReplaceEachOther) {
  exec(kCatalog);
  for (const char* command : {"export_products_csv", "export_products_xlsx"}) {
    std::vector<std::string> paths;
    // Three runs in a row normally fall within one second, where the time in the name alone would
    // be the same.
    for (int i = 0; i < 3; ++i) paths.push_back(ok(command, json::object())["file_path"]);
    // std::unique only collapses equal neighbours, so the paths have to be sorted first.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end()) << command;
    // Distinct names are not enough; each file must still be there after the later runs.
    for (const auto& path : paths) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  }
  expect_only_finished_files();
}

// A staging file left by a killed run is removed by the next export; one that a running export
// holds (locked), or that was created only a moment ago, stays.
TEST_F(ExportCommandsTest, TheNextExportRemovesStagingFilesOfKilledRuns) {
  fs::create_directories(exports_dir());
  // Writes a half-finished file and, if asked, sets its modification time back, as age is one of
  // the things the cleanup looks at.
  const auto staging = [&](const char* name, bool old) {
    const fs::path path = exports_dir() / name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("half", file);
    std::fclose(file);
    if (old) {
      // The first entry is the access time, left alone by UTIME_OMIT; the second moves the
      // modification time back by 3600 seconds, one hour.
      const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
      EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    return path;
  };
  const fs::path killed = staging(".dorvale-products-20240101000000.csv.4242-0.part", true);
  const fs::path running = staging(".dorvale-products-20240101000000.xlsx.4243-0.part", true);
  const fs::path starting = staging(".dorvale-products-20240101000001.csv.4244-0.part", false);
  // Old and unlocked, yet kept: the extension alone does not make a file a staging file, its name
  // has to fit as well.
  const fs::path other = staging("notlar.part", true);
  // A flock lock belongs to the open file description, so it also conflicts with another open of
  // the same file inside this process. The descriptor must stay open until the checks are done, as
  // closing it frees the lock.
  const int holder = ::open(running.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  ok("export_products_csv", json::object());
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(starting));
  EXPECT_TRUE(fs::exists(other));
  ::close(holder);
}

// A profile that reads a main catalog exports the catalog its product pool lists, into its own
// folder.
TEST_F(ExportCommandsTest, MainCatalogProfileExportsTheMainCatalogIntoItsOwnFolder) {
  exec(kCatalog);
  // Taken before the profile changes, to serve as the reference for the second export.
  const std::string main_csv = exported("export_products_csv", json::object(), 3,
                                        "dorvale-products");
  run_main_catalog_profile();
  // The expected folder follows from the database path that the running profile reports, not from
  // exports_dir().
  const std::string own_db = ok("database_status", json::object())["path"];
  const auto answer = ok("export_products_csv", json::object());
  EXPECT_EQ(answer["exported_rows"], 3);
  const fs::path file = answer["file_path"].get<std::string>();
  EXPECT_EQ(file.parent_path(), fs::path(own_db).parent_path() / "exports");
  // Equal bytes show that the lines, their order and their values do not depend on which profile
  // exports.
  EXPECT_EQ(kalvento::testing::file_bytes(file), main_csv);
  EXPECT_EQ(ok("export_products_xlsx", json::object())["exported_rows"], 3);
  for (const char* layout : {"opencart", "woocommerce"}) {
    // Only some lines are required here; the exact content of the shop layouts is checked in their
    // own tests.
    EXPECT_GT(ok("export_products_csv", request({{"profile", layout}}))["exported_rows"], 0)
        << layout;
  }
}

}  // namespace
}  // namespace kalvento::commands
