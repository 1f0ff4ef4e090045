/*
 * Turns the raw bytes of a request's head into a RequestHead, or into no value when they are
 * malformed or could be read in two ways. request_head_end finds where the head stops in what has
 * arrived, and parse_request_head wants the bytes up to that point. It reads the request line
 * first, then goes through the headers to the blank line, and settles the body's framing last,
 * when both framing headers have had their chance to appear. accepts_brotli weighs the
 * Accept-Encoding text gathered on the way.
 */
#include "platform/request_head.h"

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kalvento::platform {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool is_token(std::string_view text) {
  // Spaces and control characters fail here, so a name with a space before its colon, as in "Host
  // : a", is refused.
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return c > ' ' && c < 0x7f && std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
  });
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A length of decimal digits only; one too long for 64 bits reads as the largest.
std::optional<std::uint64_t> length_of(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t length = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    // The test comes before the multiplication, so nothing wraps; a length that has reached the
    // largest value stays there whatever digits follow.
    length = length > (kLargest - digit) / 10 ? kLargest : length * 10 + digit;
  }
  return length;
}

// METHOD SP target SP HTTP/1.x, the target an absolute path with an optional query.
bool read_request_line(std::string_view line, RequestHead& head) {
  const auto first_space = line.find(' ');
  // Without a first space, npos + 1 wraps to 0 and this search fails as well; the next line
  // catches both.
  const auto second_space = line.find(' ', first_space + 1);
  if (first_space == std::string_view::npos || second_space == std::string_view::npos) return false;
  const std::string_view method = line.substr(0, first_space);
  const std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
  const std::string_view version = line.substr(second_space + 1);
  if (method.empty() || !std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; }) ||
      !target.starts_with('/') || (version != "HTTP/1.1" && version != "HTTP/1.0")) {
    return false;
  }
  head.method = method;
  const auto query_at = target.find('?');
  // The query is cut off before decoding, so an encoded "%3F" becomes part of the path and starts
  // no query. The false leaves '+' as it is.
  head.path = httplib::detail::decode_url(std::string(target.substr(0, query_at)), false);
  if (query_at != std::string_view::npos) {
    httplib::Params params;
    httplib::detail::parse_query_text(std::string(target.substr(query_at + 1)), params);
    if (const auto token = params.find("token"); token != params.end()) {
      head.query_token = token->second;
    }
  }
  return true;
}

// Takes a header's value once; a second one makes the head ambiguous.
bool take_once(bool& seen, std::string& into, std::string_view value) {
  // A repeat is refused even when it carries the same value.
  if (seen) return false;
  seen = true;
  into = value;
  return true;
}

// A weight ("q=0.5") of zero: "0", "0.", "0.0" and so on.
bool zero_weight(std::string_view parameters) {
  for (std::size_t at = 0; at < parameters.size();) {
    const auto end = std::min(parameters.find(';', at), parameters.size());
    const std::string_view parameter = trimmed(parameters.substr(at, end - at));
    at = end + 1;
    // The text handed in starts at its ';', so the first parameter is empty and skipped. ";q=0.0"
    // then gives the weight "0.0", which is zero, while "0.01" is not, for its 1.
    if (parameter.size() < 2 || !same_name(parameter.substr(0, 2), "q=")) continue;
    const std::string_view weight = parameter.substr(2);
    return weight.starts_with('0') && weight.find_first_not_of("0.") == std::string_view::npos;
  }
  return false;
}

}  // namespace

std::size_t request_head_end(std::string_view bytes) {
  const auto blank = bytes.find("\r\n\r\n");
  // npos is passed on untouched, since adding 4 to it would wrap round to 3.
  return blank == std::string_view::npos ? blank : blank + 4;
}

std::optional<RequestHead> parse_request_head(std::string_view head) {
  // This ending guarantees that the search for a line end in the loop succeeds and that a blank
  // line stops the loop.
  if (!head.ends_with("\r\n\r\n")) return std::nullopt;
  RequestHead parsed;
  bool seen_host = false;
  bool seen_token = false;
  bool seen_length = false;
  bool seen_coding = false;
  std::string length_text;
  std::string coding;
  std::size_t at = 0;
  for (bool request_line = true;; request_line = false) {
    const auto end = head.find(kLineEnd, at);
    const std::string_view line = head.substr(at, end - at);
    at = end + kLineEnd.size();
    // A lone CR or LF is not a line end here, and refusing it keeps line breaks out of the stored
    // values.
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    if (request_line) {
      if (!read_request_line(line, parsed)) return std::nullopt;
      continue;
    }
    if (line.empty()) break;
    const auto colon = line.find(':');
    // A continuation line, which begins with a space or tab, fails here too, so folded headers are
    // refused.
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    bool taken = true;
    if (same_name(name, "Host")) {
      taken = take_once(seen_host, parsed.host, value);
    } else if (same_name(name, "X-Kalvento-Token")) {
      taken = take_once(seen_token, parsed.header_token, value);
    } else if (same_name(name, "Content-Length")) {
      taken = take_once(seen_length, length_text, value);
    } else if (same_name(name, "Transfer-Encoding")) {
      taken = take_once(seen_coding, coding, value);
    } else if (same_name(name, "Accept-Encoding")) {
      // This header may be repeated: "gzip" and then "br" are joined into "gzip, br", the same
      // list as on one line.
      if (!parsed.accept_encoding.empty()) parsed.accept_encoding += ", ";
      parsed.accept_encoding += value;
    }
    if (!taken) return std::nullopt;
  }
  // Testing the flag and not the text makes an empty Content-Length an error instead of an absent
  // one.
  if (seen_length) {
    parsed.content_length = length_of(length_text);
    if (!parsed.content_length) return std::nullopt;
  }
  if (seen_coding) {
    // With both headers the body's end would be ambiguous, so the head is refused, as is a coding
    // list such as "gzip, chunked".
    if (!same_name(coding, "chunked") || seen_length) return std::nullopt;
    parsed.chunked = true;
  }
  return parsed;
}

bool accepts_brotli(std::string_view accept_encoding) {
  std::optional<bool> brotli;
  std::optional<bool> any;
  for (std::size_t at = 0; at <= accept_encoding.size();) {
    const auto end = std::min(accept_encoding.find(',', at), accept_encoding.size());
    const std::string_view element = accept_encoding.substr(at, end - at);
    at = end + 1;
    const auto parameters_at = std::min(element.find(';'), element.size());
    const std::string_view coding = trimmed(element.substr(0, parameters_at));
    const bool accepted = !zero_weight(element.substr(parameters_at));
    if (same_name(coding, "br")) brotli = accepted;
    if (coding == "*") any = accepted;
  }
  // An explicit "br" outranks "*" wherever it stands: "br;q=0, *" gives false, "*" alone gives
  // true, and an empty header gives false.
  return brotli.value_or(any.value_or(false));
}

}  // namespace kalvento::platform
