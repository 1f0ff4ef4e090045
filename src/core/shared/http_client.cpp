#include "core/shared/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/shared/ascii_case.h"
#include "core/shared/blocking_wait.h"
#include "core/shared/http_failure_text.h"
#include "core/shared/trim.h"

namespace kalvento::core::shared {
namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  void operator()(char* text) const { curl_free(text); }
};

template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// CURLSH is the same void as CURL to the compiler: its deleter cannot be an overload of the above.
struct CurlShareDeleter {
  void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

void ensure_curl_initialised() {
  // curl_global_init is not safe to race with other threads' first use of libcurl.
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw HttpError("libcurl could not be initialised");
    }
  });
}

CurlPtr<char> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
  return CurlPtr<char>(text);
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  // Any address of 127.0.0.0/8; curl has already normalised the host to dotted decimal.
  return host.starts_with("127.") && std::all_of(host.begin(), host.end(), [](char c) {
           return c == '.' || (c >= '0' && c <= '9');
         });
}

bool names_credentials(CURLU* url) {
  return url_part(url, CURLUPART_USER) || url_part(url, CURLUPART_PASSWORD);
}

// Refuses what must never be sent: other schemes, user names and passwords in the address, and
// secrets over plain http to anything but this machine.
void check_url(const HttpRequest& request) {
  CurlPtr<CURLU> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK) {
    throw HttpError("invalid request URL");
  }
  const auto scheme = url_part(url.get(), CURLUPART_SCHEME);
  const std::string_view scheme_text = scheme ? scheme.get() : "";
  if (scheme_text != "http" && scheme_text != "https") {
    throw HttpError(kUnsupportedSchemeText);
  }
  if (names_credentials(url.get())) throw HttpError(kCredentialsInUrlText);
  const auto host = url_part(url.get(), CURLUPART_HOST);
  const bool carries_credentials =
      request.credentials == Credentials::Carried || request.basic_auth.has_value();
  if (carries_credentials && scheme_text == "http" && !(host && is_loopback_host(host.get()))) {
    throw HttpError(kPlainHttpCredentialsText);
  }
  // libcurl would repeat the request's own headers, secrets included, to wherever it is sent.
  if (carries_credentials && request.max_redirects > 0) {
    throw HttpError("a request that carries credentials follows no redirect");
  }
}

}  // namespace

bool is_loopback_url(std::string_view url) {
  CurlPtr<CURLU> parsed(curl_url());
  const std::string text(url);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return false;
  }
  const auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  const auto host = url_part(parsed.get(), CURLUPART_HOST);
  const std::string_view scheme_text = scheme ? scheme.get() : "";
  return (scheme_text == "http" || scheme_text == "https") && host && is_loopback_host(host.get());
}

namespace {

bool is_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return c > 0x20 && c < 0x7f && c != ':' && c != ';';
  });
}

bool is_header_value(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool has_header(const HttpRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
    return std::equal(
        header.first.begin(), header.first.end(), name.begin(), name.end(),
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
  });
}

CurlPtr<curl_slist> header_list(const HttpRequest& request) {
  CurlPtr<curl_slist> list;
  auto append = [&list](const std::string& line) {
    // On failure curl leaves the list as it was, still owned here.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) throw HttpError("out of memory building the request headers");
    static_cast<void>(list.release());
    list.reset(grown);
  };
  for (const auto& [name, value] : request.headers) {
    // A line break in a header would start a header (or a request) of its own.
    if (!is_header_name(name) || !is_header_value(value)) {
      throw HttpError(
          fmt::format("invalid request header {}", is_header_name(name) ? name : "name"));
    }
    // curl drops "Name:" with nothing after it; "Name;" is its way to send an empty value.
    append(value.empty() ? name + ";" : fmt::format("{}: {}", name, value));
  }
  // Without these curl would add a form content type and wait for "100 Continue" on large bodies.
  if (request.method != HttpMethod::Get && !has_header(request, "Content-Type")) {
    append("Content-Type:");
  }
  append("Expect:");
  return list;
}

const char* method_name(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Patch:
      return "PATCH";
    case HttpMethod::Delete:
      return "DELETE";
  }
  return "GET";
}

struct ResponseSink {
  CURL* handle = nullptr;
  std::string body;
  std::size_t limit = 0;
  bool overflowed = false;
  const HttpBodySink* stream = nullptr;
  bool stopped = false;
  std::exception_ptr stream_failure;
};

// Returning fewer bytes than offered makes libcurl end the transfer with a write error.
std::size_t stream_body(ResponseSink& sink, const char* data, std::size_t length) {
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  try {
    if ((*sink.stream)(status, std::string_view(data, length)) == BodyFlow::Continue) {
      return length;
    }
    sink.stopped = true;
  } catch (...) {
    // An exception must not unwind through libcurl's C frames.
    sink.stream_failure = std::current_exception();
  }
  return 0;
}

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* context) {
  auto* sink = static_cast<ResponseSink*>(context);
  const std::size_t length = size * count;
  if (sink->stream != nullptr) return stream_body(*sink, data, length);
  if (sink->body.size() + length > sink->limit) {
    sink->overflowed = true;
    return 0;
  }
  sink->body.append(data, length);
  return length;
}

// Watches the heads of the answers of a request that follows redirects.
struct RedirectGuard {
  CURL* handle = nullptr;
  bool refused = false;  // a redirect named a user or a password
};

// A redirect whose Location, resolved against the address it answers, names a user or a
// password ends the transfer before it is followed: libcurl would send them on as Basic
// authentication.
std::size_t check_redirect_header(char* data, std::size_t size, std::size_t count, void* context) {
  auto* guard = static_cast<RedirectGuard*>(context);
  const std::size_t length = size * count;
  constexpr std::string_view kLocation = "location:";
  const std::string_view line(data, length);
  if (line.size() <= kLocation.size() ||
      !equals_ignoring_ascii_case(line.substr(0, kLocation.size()), kLocation)) {
    return length;
  }
  long status = 0;
  curl_easy_getinfo(guard->handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 300 || status > 399) return length;
  const char* current = nullptr;
  curl_easy_getinfo(guard->handle, CURLINFO_EFFECTIVE_URL, &current);
  const std::string location(trim_whitespace(line.substr(kLocation.size())));
  CurlPtr<CURLU> next(curl_url());
  if (!next || current == nullptr ||
      curl_url_set(next.get(), CURLUPART_URL, current, 0) != CURLUE_OK ||
      curl_url_set(next.get(), CURLUPART_URL, location.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return length;
  }
  if (!names_credentials(next.get())) return length;
  guard->refused = true;
  return 0;
}

CurlPtr<CURL> new_handle() {
  CurlPtr<CURL> curl(curl_easy_init());
  if (!curl) throw HttpError("libcurl could not create a request");
  return curl;
}

std::string host_of(const std::string& url) {
  CurlPtr<CURLU> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return "";
  }
  const auto host = url_part(parsed.get(), CURLUPART_HOST);
  return host ? host.get() : "";
}

// The failed transfer of `request` on `handle` in the user's words where it is a common one.
std::string describe_failure(const HttpRequest& request, CURL* handle, CURLcode code,
                             const char* raw) {
  curl_off_t connect_time = 0;
  long request_size = 0;
  const char* url = nullptr;
  curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connect_time);
  curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &request_size);
  curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
  const bool connected = connect_time > 0 || request_size > 0;
  // The host last asked, which after a redirect is not the request's own.
  const std::string host = host_of(url != nullptr ? url : request.url);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return transport_failure_text(
      {code, raw, host, connected,
       connected ? request.total_timeout : std::min(request.connect_timeout, request.total_timeout),
       status != 0, request.max_redirects});
}

// Sends `request` on `handle`, a fresh one or one reset since its last request.
HttpResponse perform(const HttpRequest& request, CURL* handle) {
  check_url(request);
  const auto headers = header_list(request);

  ResponseSink sink;
  sink.handle = handle;
  sink.limit = request.max_response_bytes;
  if (request.body_sink) sink.stream = &request.body_sink;
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, request.max_redirects);
  // Traffic to this machine never takes a detour through a proxy from the environment.
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.connect_timeout.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  RedirectGuard redirects{handle};
  if (request.max_redirects > 0) {
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, check_redirect_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &redirects);
  }
  if (request.basic_auth) {
    curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(handle, CURLOPT_USERNAME, request.basic_auth->user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, request.basic_auth->password.c_str());
  }
  if (request.method == HttpMethod::Get) {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method_name(request.method));
    if (request.method != HttpMethod::Delete || !request.body.empty()) {
      curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    }
  }

  CURLcode code;
  {
    // The exchange waits on the far end: the calling thread makes way for other work meanwhile.
    const BlockingWait waiting;
    code = curl_easy_perform(handle);
  }
  HttpResponse response;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  if (redirects.refused) throw HttpError(kCredentialsInUrlText);
  if (sink.stream_failure) std::rethrow_exception(sink.stream_failure);
  if (sink.stopped) return response;
  if (sink.overflowed) {
    throw HttpResponseError(
        fmt::format("response body exceeds {} bytes", request.max_response_bytes));
  }
  if (code != CURLE_OK) {
    const std::string description = describe_failure(
        request, handle, code, error_text[0] != '\0' ? error_text : curl_easy_strerror(code));
    if (response.status != 0) throw HttpResponseError(description);
    throw HttpError(description);
  }
  response.body = std::move(sink.body);
  return response;
}

}  // namespace

HttpResponse send_http_request(const HttpRequest& request) {
  ensure_curl_initialised();
  const CurlPtr<CURL> curl = new_handle();
  return perform(request, curl.get());
}

// The DNS answers and TLS sessions are shared through libcurl's share object, which takes one
// lock per kind of data. Open connections are not: libcurl does not support one connection cache
// used by several threads at once. Each easy handle keeps its own connections instead, and a
// handle lent to one request at a time carries them to the next.
struct HttpConnectionPool::Share {
  // Declared in this order so that the handles go before the share object and the share object
  // before its locks: cleaning either up still takes the locks.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::unique_ptr<CURLSH, CurlShareDeleter> handle;
  std::mutex idle_lock;
  std::vector<CurlPtr<CURL>> idle;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* share) {
    static_cast<Share*>(share)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* share) {
    static_cast<Share*>(share)->locks[data].unlock();
  }

  CurlPtr<CURL> borrow() {
    {
      const std::lock_guard guard(idle_lock);
      if (!idle.empty()) {
        CurlPtr<CURL> curl = std::move(idle.back());
        idle.pop_back();
        return curl;
      }
    }
    CurlPtr<CURL> curl = new_handle();
    curl_easy_setopt(curl.get(), CURLOPT_SHARE, handle.get());
    return curl;
  }

  // Resetting drops the options, which point into the ended request (its headers, its error
  // buffer, its credentials), and keeps the open connections and the share object.
  void give_back(CurlPtr<CURL> curl) {
    curl_easy_reset(curl.get());
    const std::lock_guard guard(idle_lock);
    idle.push_back(std::move(curl));
  }
};

HttpConnectionPool::HttpConnectionPool() : share_(std::make_shared<Share>()) {
  ensure_curl_initialised();
  share_->handle.reset(curl_share_init());
  CURLSH* handle = share_->handle.get();
  if (handle == nullptr) throw HttpError("libcurl could not create a connection pool");
  const CURLSHcode codes[] = {
      curl_share_setopt(handle, CURLSHOPT_USERDATA, share_.get()),
      curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock),
      curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock),
      curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS),
      curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION),
  };
  for (const CURLSHcode code : codes) {
    if (code != CURLSHE_OK) throw HttpError(curl_share_strerror(code));
  }
}

HttpResponse HttpConnectionPool::send(const HttpRequest& request) const {
  CurlPtr<CURL> curl = share_->borrow();
  try {
    HttpResponse response = perform(request, curl.get());
    share_->give_back(std::move(curl));
    return response;
  } catch (...) {
    share_->give_back(std::move(curl));
    throw;
  }
}

std::string percent_encode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const bool unreserved = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                            (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded.push_back(c);
    } else {
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string url_path_segment(std::string_view text) {
  // "." and ".." would stay or climb a level rather than name something.
  if (text.find_first_not_of('.') == std::string_view::npos) {
    std::string segment;
    for (std::size_t i = 0; i < text.size(); ++i) segment += "%2E";
    return segment;
  }
  return percent_encode(text);
}

}  // namespace kalvento::core::shared
