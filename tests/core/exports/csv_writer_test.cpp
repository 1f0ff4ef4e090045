/*
 * Checks CSV output at two levels: how the writer quotes fields, ends rows and reports failed
 * writes, and how single values become text before they reach it. Quoting and formula protection
 * are separate steps, so a formula passes the writer unchanged and gets its apostrophe only from
 * the text conversion.
 */
#include "core/exports/csv_writer.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/exports/csv_values.h"

namespace kalvento::core::exports {
namespace {

// The bytes a writer produces, through an in-memory stream.
template <typename Write>
std::string written(Write write) {
  // The stream sets both only on a flush or close, so they are read after fclose. The buffer then
  // belongs to the caller and is freed once copied.
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  {
    // The inner scope ends the writer while its stream is still open.
    CsvWriter writer(out);
    write(writer);
  }
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// A quote inside a quoted field is doubled. Semicolons, tabs and leading blanks need no quoting.
TEST(CsvWriterTest, QuotesOnlyFieldsWithCommaQuoteOrLineBreak) {
  const struct {
    std::string field;
    std::string expected;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" leading blank;\ttab", " leading blank;\ttab"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"=SUM(A1)", "=SUM(A1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(written([&](CsvWriter& w) { write_csv_value(w, c.field); }), c.expected);
  }
}

// Four fields give three commas, so an empty last field leaves a trailing comma. A row without
// fields is just the line feed.
TEST(CsvWriterTest, RowsSeparateByCommaAndEndWithOneLf) {
  const std::vector<std::string> fields = {"a", "", "b,c", ""};
  EXPECT_EQ(written([&](CsvWriter& w) { write_csv_row(w, fields); }), "a,,\"b,c\",\n");
  EXPECT_EQ(written([](CsvWriter& w) { write_csv_row(w, std::vector<std::string>{}); }), "\n");
}

TEST(CsvWriterTest, WriteFailureCarriesTheSystemText) {
  std::FILE* out = std::fopen("/dev/full", "w");
  ASSERT_NE(out, nullptr);
  CsvWriter writer(out);
  try {
    // Writes to /dev/full fail only when buffered bytes are flushed, so far more is written than a
    // stream buffer usually holds.
    for (int i = 0; i < 10'000; ++i) write_csv_value(writer, "0123456789");
    std::fflush(out);
    ADD_FAILURE() << "no failure while writing";
  } catch (const std::exception& error) {
    // Only the prefix is compared, as the system's text varies.
    EXPECT_EQ(std::string(error.what()).rfind("CSV dosyası yazılamadı: ", 0), 0u) << error.what();
  }
  std::fclose(out);
}

TEST(CsvValuesTest, NumbersAreWrittenInPlainShortestForm) {
  const struct {
    std::optional<double> value;
    const char* expected;
  } reals[] = {
      {20.0, "20"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {18.5, "18.5"},
      {-0.25, "-0.25"},
      {0.0, "0"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {std::nullopt, ""},
  };
  for (const auto& c : reals) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(csv_real(c.value), c.expected);
  }
  // The smallest double has over 300 zeros after the point, so its start is enough to rule out an
  // exponent.
  EXPECT_EQ(csv_real(std::numeric_limits<double>::denorm_min()).substr(0, 4), "0.00");
  EXPECT_EQ(csv_integer(-42), "-42");
  EXPECT_EQ(csv_integer(std::nullopt), "");
}

// Texts that a spreadsheet would start a formula with get a leading apostrophe; everything else,
// and every number the export writes itself, stays as stored.
TEST(CsvValuesTest, TextsThatWouldStartAFormulaGetAnApostrophe) {
  const struct {
    std::optional<std::string> text;
    const char* expected;
  } cases[] = {
      {"=SUM(A1)", "'=SUM(A1)"},
      {"+90 555", "'+90 555"},
      {"-5", "'-5"},
      {"@cmd", "'@cmd"},
      {"\tGiyim", "'\tGiyim"},
      {"\r869", "'\r869"},
      {"a=b", "a=b"},
      {" =x", " =x"},
      {"'quoted", "'quoted"},
      {"", ""},
      {std::nullopt, ""},
      {"  as stored ", "  as stored "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(csv_text(c.text), c.expected);
  }
  // The same minus sign that earns the text "-5" an apostrophe stays bare in a number.
  EXPECT_EQ(csv_integer(-5), "-5");
  EXPECT_EQ(csv_real(-5.5), "-5.5");
}

}  // namespace
}  // namespace kalvento::core::exports
