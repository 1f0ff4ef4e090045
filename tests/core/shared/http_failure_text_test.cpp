/*
 * Feeds a table of transport failures to transport_failure_text and compares each answer with the
 * whole expected Turkish sentence. Each failure is built by hand from libcurl's code, libcurl's
 * own text and the host, so no connection is opened. Rows that share a code are told apart by the
 * remaining fields: the three timeouts differ in their flags and in the time limit. The last row
 * is a code without a Turkish sentence, for which libcurl's text must come back unchanged.
 */
#include "core/shared/http_failure_text.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>

namespace kalvento::core::shared {
namespace {

using std::chrono::milliseconds;

// The failures that a test cannot bring about on this machine alone (a name no resolver knows, a
// certificate that does not verify), beside the others, by libcurl's code.
TEST(HttpFailureText, NamesTheCommonFailuresAndKeepsLibcurlsTextForTheRest) {
  // The failures are filled by position, so a new or moved field in TransportFailure shifts the
  // values here. For a timeout the first flag picks between "could not connect" (false, 10000 ms,
  // "10 saniye") and "did not answer" (true, 30000 ms, "30 saniye"). With the second flag also
  // true, the answer began but did not finish in 300 seconds.
  const struct {
    TransportFailure failure;
    const char* text;
  } cases[] = {
      {{CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: magaza.example", "magaza.example"},
       "sunucu adı bulunamadı: magaza.example"},
      {{CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem", "magaza.example"},
       "magaza.example sunucusunun TLS sertifikası doğrulanamadı"},
      {{CURLE_SSL_CONNECT_ERROR, "OpenSSL SSL_connect: wrong version number", "magaza.example"},
       "magaza.example sunucusuyla güvenli bağlantı (TLS) kurulamadı"},
      {{CURLE_OPERATION_TIMEDOUT, "Connection timed out after 10001 milliseconds", "magaza.example",
        false, milliseconds(10000)},
       "zaman aşımı: magaza.example sunucusuna 10 saniye içinde bağlanılamadı"},
      {{CURLE_OPERATION_TIMEDOUT, "Operation timed out after 30000 milliseconds", "magaza.example",
        true, milliseconds(30000)},
       "zaman aşımı: magaza.example sunucusu 30 saniye içinde cevap vermedi"},
      {{CURLE_COULDNT_CONNECT, "Failed to connect to magaza.example port 443", "magaza.example"},
       "bağlantı kurulamadı: magaza.example sunucusu bağlantıyı reddetti veya erişilemiyor"},
      {{CURLE_OPERATION_TIMEDOUT,
        "Operation timed out after 300000 milliseconds with 5 bytes "
        "received",
        "magaza.example", true, milliseconds(300000), true},
       "zaman aşımı: magaza.example sunucusundan gelen yanıt 300 saniye içinde tamamlanmadı"},
      {{CURLE_TOO_MANY_REDIRECTS, "Maximum (10) redirects followed", "magaza.example", true,
        milliseconds(30000), false, 10},
       "çok fazla yönlendirme: 10 yönlendirmeden sonra adres hâlâ başka bir adrese gösteriyor"},
      {{CURLE_UNSUPPORTED_PROTOCOL, "Protocol \"file\" not supported or disabled in libcurl",
        "magaza.example"},
       "yönlendirme http veya https olmayan bir adrese gidiyor; yalnızca http ve https adresleri "
       "desteklenir"},
      {{CURLE_PARTIAL_FILE, "transfer closed with 95 bytes remaining to read", "magaza.example"},
       "yanıt yarıda kesildi: magaza.example sunucusu yanıtın tamamını göndermeden bağlantıyı "
       "kapattı"},
      {{CURLE_GOT_NOTHING, "Empty reply from server", "magaza.example"},
       "magaza.example sunucusu boş yanıt verdi"},
      {{CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", "magaza.example"},
       "magaza.example sunucusundan yanıt alınırken bağlantı koptu"},
      {{CURLE_BAD_CONTENT_ENCODING, "Unrecognized content encoding type", "magaza.example"},
       "Unrecognized content encoding type"},
  };
  // The raw text labels a failed row, since the code alone would not tell the timeout rows apart.
  for (const auto& c : cases) {
    EXPECT_EQ(transport_failure_text(c.failure), c.text) << c.failure.raw;
  }
}

}  // namespace
}  // namespace kalvento::core::shared
