#include "core/shared/http_failure_text.h"

#include <curl/curl.h>
#include <fmt/format.h>

namespace kalvento::core::shared {
namespace {

// "30 saniye", or "300 milisaniye" for a time that is not whole seconds.
std::string duration_text(std::chrono::milliseconds allowed) {
  if (allowed.count() % 1000 == 0) return fmt::format("{} saniye", allowed.count() / 1000);
  return fmt::format("{} milisaniye", allowed.count());
}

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
      return failure.connected ? fmt::format("zaman aşımı: {} sunucusu {} içinde cevap vermedi",
                                             failure.host, duration_text(failure.allowed))
                               : fmt::format("zaman aşımı: {} sunucusuna {} içinde bağlanılamadı",
                                             failure.host, duration_text(failure.allowed));
    case CURLE_COULDNT_CONNECT:
      return fmt::format("bağlantı kurulamadı: {} sunucusu bağlantıyı reddetti veya erişilemiyor",
                         failure.host);
    case CURLE_COULDNT_RESOLVE_HOST:
      return fmt::format("sunucu adı bulunamadı: {}", failure.host);
    case CURLE_PEER_FAILED_VERIFICATION:
      return fmt::format("{} sunucusunun TLS sertifikası doğrulanamadı", failure.host);
    default:
      if (is_tls_failure(failure.curl_code)) {
        return fmt::format("{} sunucusuyla güvenli bağlantı (TLS) kurulamadı", failure.host);
      }
      return std::string(failure.raw);
  }
}

}  // namespace kalvento::core::shared
