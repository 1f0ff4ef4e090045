#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kalvento::core::shared {

// The user's words for the transport failures that come up again and again: a time-out, a
// connection refused, an unknown host name, a failed TLS handshake, too many redirects or one to
// another scheme, an answer cut short and an empty answer. Every other failure keeps libcurl's
// own description (`raw`). The texts stand inside the callers' Turkish frames
// ("Pazaryeri HTTP istegi basarisiz: {}"), so they start in lower case and end without a stop.
struct TransportFailure {
  int curl_code = 0;
  std::string_view raw;
  std::string_view host;
  // Whether a connection to the server stood when the request failed.
  bool connected = false;
  // The time the request was given: the shorter of its connect and whole time-outs before a
  // connection stood, the whole time-out after.
  std::chrono::milliseconds allowed{0};
  // Whether the server's answer had begun: a time-out then cut a transfer, not a silence.
  bool answering = false;
  // The redirects the request was allowed to follow.
  long max_redirects = 0;
};

std::string transport_failure_text(const TransportFailure& failure);

// The refusals of an address before anything is sent: another scheme than http or https, and a
// user or password written into the address (typed, or named by a redirect).
inline constexpr const char* kUnsupportedSchemeText =
    "yalnızca http ve https adresleri desteklenir";
inline constexpr const char* kCredentialsInUrlText = "adreste kullanıcı adı veya parola bulunamaz";

// The refusal to send credentials over plain http to another machine.
inline constexpr const char* kPlainHttpCredentialsText =
    "kimlik bilgileri şifresiz http ile yalnızca bu bilgisayara gönderilir; adres https ile "
    "başlamalı";

}  // namespace kalvento::core::shared
