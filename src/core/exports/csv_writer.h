#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kalvento::core::exports {

// The buffered output of one CSV file. Every write failure throws "CSV dosyası yazılamadı: {}"
// with the system's error text.
class CsvWriter {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  // Takes a stream open for writing and gives it an 8192-byte buffer; the caller closes it.
  explicit CsvWriter(std::FILE* out);

  void write(std::string_view text);

 private:
  std::FILE* out_;
};

// One field: enclosed in double quotes (inner quotes doubled) only when it holds a comma, a
// double quote, a CR or an LF; otherwise written as it is, blanks and semicolons included.
void write_csv_value(CsvWriter& writer, std::string_view text);

// The fields in order, comma-separated, ending with a single LF. Takes fixed header texts and
// owned data texts alike.
template <typename Fields>
void write_csv_row(CsvWriter& writer, const Fields& fields) {
  bool first = true;
  for (const auto& field : fields) {
    if (!first) writer.write(",");
    write_csv_value(writer, std::string_view(field));
    first = false;
  }
  writer.write("\n");
}

}  // namespace kalvento::core::exports
