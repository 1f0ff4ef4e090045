#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::platform {

// What browser mode judges a request on before it reads a byte of its body: the request line and
// the few headers that say where the request goes, who sent it, how long its body is and which
// codings its answer may have.
struct RequestHead {
  std::string method;
  std::string path;         // percent-decoded, as the router sees it
  std::string query_token;  // the `token` query parameter, decoded
  std::string host;
  std::string header_token;                     // X-Kalvento-Token
  std::optional<std::uint64_t> content_length;  // a length past 64 bits reads as the largest
  bool chunked = false;
  std::string accept_encoding;  // every Accept-Encoding line, joined as one list

  bool has_body() const { return chunked || content_length.value_or(0) > 0; }
};

// Where the head ends in `bytes`: the offset just past its blank line, or npos while it has not
// arrived whole.
std::size_t request_head_end(std::string_view bytes);

// Reads a complete head (through its blank line). A head that the server would have to guess
// about is refused as a whole: lines not ended by CR LF, folded or nameless header lines, a
// repeated Host, token or length header, a length that is not a number, and any transfer coding
// but chunked or one beside a length, since the body's framing must be the one that was judged.
std::optional<RequestHead> parse_request_head(std::string_view head);

// Whether an Accept-Encoding value lets an answer be Brotli-compressed: "br", or failing that
// "*", listed with a weight above zero.
bool accepts_brotli(std::string_view accept_encoding);

}  // namespace kalvento::platform
