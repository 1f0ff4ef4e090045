#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvento::core::shared {

enum class HttpMethod { Get, Post, Put, Patch, Delete };

// Whether a request carries a secret (an access key, a token, a password) in its headers or body.
// Such a request goes out over plain http only to a loopback address.
enum class Credentials { None, Carried };

// What a body sink answers after taking a piece of the body.
enum class BodyFlow { Continue, Stop };

// Takes the answer's body piece by piece as it arrives, in place of HttpResponse::body; `status`
// is that answer's status. Stop ends the transfer quietly: send_http_request then answers the
// status with an empty body. An exception thrown by the sink ends the transfer and leaves
// send_http_request unchanged.
using HttpBodySink = std::function<BodyFlow(long status, std::string_view piece)>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // http or https only, with no user name or password in it.
  std::string url{};
  // Sent as given; a header with an empty value is sent empty, not dropped.
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  Credentials credentials = Credentials::None;
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(10);
  // The whole exchange, from connecting to the last byte of the answer.
  std::chrono::milliseconds total_timeout = std::chrono::seconds(60);
  // A longer answer fails the request rather than filling memory (not with a body sink).
  std::size_t max_response_bytes = 16 * 1024 * 1024;
  // HTTP Basic authentication (RFC 7617), handed to libcurl apart from the URL and the headers.
  // A request with it carries credentials, whatever `credentials` says.
  struct BasicAuth {
    std::string user;
    std::string password;
  };
  std::optional<BasicAuth> basic_auth{};
  // Redirects to follow, over http and https only; 0 answers a redirect as it came. A request
  // that carries credentials follows none.
  long max_redirects = 0;
  HttpBodySink body_sink{};
};

struct HttpResponse {
  long status = 0;
  std::string body{};
};

// The request could not be sent or its answer not received (connection, TLS, time-out), or the
// request was refused before sending. The text is libcurl's own description, or the reason for
// the refusal; it never holds a header value or the body.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer's head had arrived when the exchange failed (a time-out or a broken connection while
// reading the body, or a body longer than allowed): the peer was reached but its answer was not.
class HttpResponseError : public HttpError {
 public:
  using HttpError::HttpError;
};

// Sends one request on a fresh connection and answers whatever status came back; redirects are
// followed only up to `max_redirects`. Throws HttpError.
HttpResponse send_http_request(const HttpRequest& request);

// Requests sent through one pool reuse its open connections (and its DNS answers and TLS
// sessions) to the same host. Copies share the pool, and any number of threads may send through it
// at once. Throws HttpError when libcurl cannot make one.
class HttpConnectionPool {
 public:
  HttpConnectionPool();

  // As send_http_request, on a connection of the pool when one to the host is free.
  HttpResponse send(const HttpRequest& request) const;

 private:
  struct Share;
  std::shared_ptr<Share> share_;
};

// Whether `url` is an http or https address of this machine (localhost, 127.0.0.0/8, [::1]).
bool is_loopback_url(std::string_view url);

// Every byte of `text` but the unreserved letters, digits and "-._~" of RFC 3986 as "%XX".
std::string percent_encode(std::string_view text);

// `text` as one segment of a URL path: every byte but the unreserved letters, digits and "-._~"
// is percent-encoded, and a segment of dots alone is encoded too, so that no value can add a
// path level, climb one, or start a query.
std::string url_path_segment(std::string_view text);

}  // namespace kalvento::core::shared
