/*
 * Picks the Turkish sentence for a failed transfer from its libcurl code and fills in the host,
 * the time allowed or the redirect limit. Codes with their own case are matched first; the default
 * branch then asks is_tls_failure whether one shared TLS sentence fits, and otherwise passes
 * libcurl's text through. Nothing is kept between calls, so the result depends on the given
 * TransportFailure alone.
 */
#include "core/shared/http_failure_text.h"

#include <curl/curl.h>
#include <fmt/format.h>

namespace kalvento::core::shared {
namespace {

// "30 saniye", or "300 milisaniye" for a time that is not whole seconds.
std::string duration_text(std::chrono::milliseconds allowed) {
  // The remainder decides the unit, so no precision is lost: 1500 stays "1500 milisaniye" instead
  // of being cut to one second, while 0 reads "0 saniye".
  if (allowed.count() % 1000 == 0) return fmt::format("{} saniye", allowed.count() / 1000);
  return fmt::format("{} milisaniye", allowed.count());
}

// Groups the TLS codes that share one sentence. CURLE_PEER_FAILED_VERIFICATION is not among them
// because transport_failure_text answers it earlier, with a text about the certificate.
bool is_tls_failure(int code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string transport_failure_text(const TransportFailure& failure) {
  switch (failure.curl_code) {
    case CURLE_OPERATION_TIMEDOUT:
      // Tested before `connected`, since a begun answer also implies a connection; the other order
      // would report a server that was already sending as silent.
      if (failure.answering) {
        return fmt::format("zaman aşımı: {} sunucusundan gelen yanıt {} içinde tamamlanmadı",
                           failure.host, duration_text(failure.allowed));
      }
      return failure.connected ? fmt::format("zaman aşımı: {} sunucusu {} içinde cevap vermedi",
                                             failure.host, duration_text(failure.allowed))
                               : fmt::format("zaman aşımı: {} sunucusuna {} içinde bağlanılamadı",
                                             failure.host, duration_text(failure.allowed));
    case CURLE_COULDNT_CONNECT:
      return fmt::format("bağlantı kurulamadı: {} sunucusu bağlantıyı reddetti veya erişilemiyor",
                         failure.host);
    case CURLE_COULDNT_RESOLVE_HOST:
      return fmt::format("sunucu adı bulunamadı: {}", failure.host);
    case CURLE_TOO_MANY_REDIRECTS:
      return fmt::format(
          "çok fazla yönlendirme: {} yönlendirmeden sonra adres hâlâ başka bir adrese gösteriyor",
          failure.max_redirects);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Only a redirect gets here: the address itself was checked before sending.
      return "yönlendirme http veya https olmayan bir adrese gidiyor; yalnızca http ve https "
             "adresleri desteklenir";
    // Differs from CURLE_GOT_NOTHING below: here part of the answer came, there not a single byte
    // did.
    case CURLE_PARTIAL_FILE:
      return fmt::format(
          "yanıt yarıda kesildi: {} sunucusu yanıtın tamamını göndermeden bağlantıyı kapattı",
          failure.host);
    case CURLE_GOT_NOTHING:
      return fmt::format("{} sunucusu boş yanıt verdi", failure.host);
    case CURLE_RECV_ERROR:
      return fmt::format("{} sunucusundan yanıt alınırken bağlantı koptu", failure.host);
    case CURLE_PEER_FAILED_VERIFICATION:
      return fmt::format("{} sunucusunun TLS sertifikası doğrulanamadı", failure.host);
    default:
      if (is_tls_failure(failure.curl_code)) {
        return fmt::format("{} sunucusuyla güvenli bağlantı (TLS) kurulamadı", failure.host);
      }
      // Copies the view into a string of its own, so the result does not depend on how long the
      // buffer behind `raw` lives.
      return std::string(failure.raw);
  }
}

}  // namespace kalvento::core::shared
