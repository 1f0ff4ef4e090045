#pragma once

#include <cstdint>
#include <string_view>

namespace kalvento::platform {

// Follows a chunked body's framing as its bytes arrive and says at the first byte that breaks it:
// a chunk size that is anything but hexadecimal digits (a sign, a blank before it, "0x") or that
// does not fit in 64 bits, a line not ended by CR LF, chunk data longer than its size, or a
// trailer field, which the library that reads the body does not take either. That library would
// take a broken size for another number and wait for bytes that never come, where the request is
// simply malformed.
class ChunkFraming {
 public:
  // Takes the next bytes of the body; false once the framing is broken. Whatever follows the
  // body's end is not looked at.
  bool take(std::string_view bytes);

 private:
  enum class State { Size, Extension, SizeEnd, Data, DataCr, DataLf, LastCr, LastLf, Done, Broken };

  State step(char byte);

  State state_ = State::Size;
  std::uint64_t size_ = 0;
  bool size_digits_ = false;
};

}  // namespace kalvento::platform
