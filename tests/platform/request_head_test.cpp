/*
 * Pins how a raw request head is read: which fields come out, which heads are refused as a whole,
 * where the head ends, and how Accept-Encoding is weighed. Most inputs are built by head(), which
 * supplies the Host line and the closing blank line; texts that need broken framing are written
 * out in full. A refused head gives an empty result, so a caller has no half-read fields to act
 * on.
 */
#include "platform/request_head.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kalvento::platform {
namespace {

// Every header passed in must bring its own CRLF, since the last one added here forms the blank
// line. Host is already present, so passing "Host: b\r\n" makes a head with two hosts.
std::string head(const std::string& request_line, const std::string& headers = "") {
  return request_line + "\r\nHost: 127.0.0.1:8080\r\n" + headers + "\r\n";
}

TEST(RequestHead, ReadsWhatTheServerJudges) {
  // The path is percent-decoded and cut off from the query: %68 is "h", so
  // "/ipc/%68ealth_check?token=abc&x=1" gives "/ipc/health_check" and the token "abc". Header
  // names match in any case, and blanks around a value are dropped.
  const auto parsed = parse_request_head(
      head("POST /ipc/%68ealth_check?token=abc&x=1 HTTP/1.1",
           "x-kalvento-token:  secret \r\ncontent-length: 12\r\nAccept: */*\r\n"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->method, "POST");
  EXPECT_EQ(parsed->path, "/ipc/health_check");
  EXPECT_EQ(parsed->query_token, "abc");
  EXPECT_EQ(parsed->host, "127.0.0.1:8080");
  EXPECT_EQ(parsed->header_token, "secret");
  EXPECT_EQ(parsed->content_length, 12u);
  EXPECT_FALSE(parsed->chunked);
  EXPECT_TRUE(parsed->has_body());

  // Chunked framing counts as a body although no length is given, and the coding's name matches in
  // any case.
  const auto chunked =
      parse_request_head(head("GET /events HTTP/1.0", "Transfer-Encoding: Chunked\r\n"));
  ASSERT_TRUE(chunked);
  EXPECT_TRUE(chunked->chunked);
  EXPECT_TRUE(chunked->has_body());

  // The number is beyond 64 bits and is held at the maximum; wrapping round could turn it into a
  // small length that passes a size limit.
  const auto huge =
      parse_request_head(head("POST /x HTTP/1.1", "Content-Length: 99999999999999999999999\r\n"));
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->content_length, std::numeric_limits<std::uint64_t>::max());

  const auto bodiless = parse_request_head(head("GET / HTTP/1.1", "Content-Length: 0\r\n"));
  ASSERT_TRUE(bodiless);
  EXPECT_FALSE(bodiless->has_body());
}

// A head the server would have to guess about is refused whole, so that the framing the body is
// read with is always the framing that was judged.
TEST(RequestHead, RefusesHeadsThatLeaveRoomForDoubt) {
  // The text is a std::string because head() returns a temporary, which a plain pointer would
  // outlive. Repeats are refused even when they agree, as with the two lengths of 5.
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"no blank line", "GET / HTTP/1.1\r\nHost: a\r\n"},
      {"a line ended by LF alone", "GET / HTTP/1.1\r\nX-A: b\nContent-Length: 5\r\n\r\n"},
      {"a folded line", head("GET / HTTP/1.1", "X-A: b\r\n c\r\n")},
      {"a blank before the colon", head("GET / HTTP/1.1", "Content-Length : 5\r\n")},
      {"a line without a colon", head("GET / HTTP/1.1", "Content-Length 5\r\n")},
      {"two hosts", head("GET / HTTP/1.1", "Host: b\r\n")},
      {"two tokens", head("GET / HTTP/1.1", "X-Kalvento-Token: a\r\nX-Kalvento-Token: b\r\n")},
      {"two lengths", head("POST /x HTTP/1.1", "Content-Length: 5\r\nContent-Length: 5\r\n")},
      {"a list of lengths", head("POST /x HTTP/1.1", "Content-Length: 5, 5\r\n")},
      {"a negative length", head("POST /x HTTP/1.1", "Content-Length: -1\r\n")},
      {"an empty length", head("POST /x HTTP/1.1", "Content-Length:\r\n")},
      {"another coding", head("POST /x HTTP/1.1", "Transfer-Encoding: gzip, chunked\r\n")},
      {"chunks and a length",
       head("POST /x HTTP/1.1", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n")},
      {"no version", head("GET /")},
      {"another version", head("GET / HTTP/2.0")},
      {"a relative target", head("GET index.html HTTP/1.1")},
      {"a lower-case method", head("get / HTTP/1.1")},
      {"a blank in the target", head("GET /a b HTTP/1.1")},
      {"no request line", "\r\nHost: a\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(parse_request_head(c.text));
  }
}

TEST(RequestHead, FindsTheEndOfTheHead) {
  EXPECT_EQ(request_head_end("GET / HTTP/1.1\r\nHost: a\r\n"), std::string::npos);
  // The answer is the offset just past the blank line: 14 characters of request line and two CRLF
  // pairs make 18, where "body" starts.
  EXPECT_EQ(request_head_end("GET / HTTP/1.1\r\n\r\nbody"), 18u);
}

TEST(RequestHead, TellsWhetherTheClientTakesBrotli) {
  // Brotli is taken when "br" has a quality above zero, or when "*" does and "br" is not named. In
  // "br;q=0, *" the explicit refusal therefore wins over the wildcard. Names are compared whole,
  // so "brotli" does not count as "br".
  const struct {
    const char* accept_encoding;
    bool brotli;
  } cases[] = {
      {"gzip, deflate, br, zstd", true},
      {"br", true},
      {"BR;q=0.5", true},
      {"gzip;q=1.0, br ; q=0.001", true},
      {"*", true},
      {"gzip, *;q=0.2", true},
      {"", false},
      {"gzip, deflate", false},
      {"identity", false},
      {"br;q=0", false},
      {"gzip, br;q=0.000", false},
      {"br;q=0, *", false},
      {"*;q=0", false},
      {"brotli", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept_encoding);
    EXPECT_EQ(accepts_brotli(c.accept_encoding), c.brotli);
  }
}

}  // namespace
}  // namespace kalvento::platform
