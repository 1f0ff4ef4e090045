/*
 * Writes CSV fields to a buffered stream, quoting where needed. A successful write may only have
 * reached the buffer, so a disk error can surface at a later write or at the final flush.
 */
#include "core/exports/csv_writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "platform/user_error.h"

namespace kalvento::core::exports {

CsvWriter::CsvWriter(std::FILE* out) : out_(out) {
  // setvbuf must precede any other operation on the stream.
  std::setvbuf(out_, nullptr, _IOFBF, kBufferSize);
}

void CsvWriter::write(std::string_view text) {
  if (text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
    throw UserError(fmt::format("CSV dosyası yazılamadı: {}", std::strerror(errno)));
  }
}

void write_csv_value(CsvWriter& writer, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    writer.write(text);
    return;
  }
  // For example, a"b,c is written as "a""b,c".
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  writer.write(quoted);
}

}  // namespace kalvento::core::exports
