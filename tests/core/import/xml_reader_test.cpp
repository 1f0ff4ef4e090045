/*
 * Runs `XmlReader` against local HTTP servers and files in a temporary folder, covering both ways
 * in: a sample held in memory and a stream over a file or a spooled download. Each test gets its
 * readers from the fixture's `reader()`, which sets timeout and cap, and drains streams with
 * `read_all`. Failures are compared as the text of the thrown error, and after downloads the tests
 * look into the download folder to see that no file was left there. Between them the tests pin
 * down headers, redirects, credentials, timeouts, file kinds, the sample cap and the choice of
 * source by type.
 */
#include "core/import/xml_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/shared/http_client.h"
#include "core/shared/http_failure_text.h"
#include "fakes/cut_off_http_server.h"
#include "fakes/fake_http_server.h"
#include "platform/user_error.h"
#include "support/temp_dir.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace std::chrono_literals;

constexpr const char* kFeed =
    "<Urunler><Urun><Ad>Çay</Ad></Urun><Urun><Ad>Su</Ad></Urun></Urunler>";

// Reads into a seven-byte buffer, so that even a short feed takes several calls and a stream that
// loses its place between reads would show. A read of 0 bytes ends the loop.
std::string read_all(FeedStream& stream) {
  std::string bytes;
  std::vector<char> buffer(7);
  while (const std::size_t count = stream.read(buffer)) bytes.append(buffer.data(), count);
  return bytes;
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // `directory_iterator` throws on a missing folder. The reader creates the folder only when it
  // needs one, so a missing folder counts as empty.
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry);
  return files;
}

// "/hop/{n}" answers n + 1 redirects before it reaches `target`.
void add_redirect_chain(kalvento::testing::FakeHttpServer& server, int hops,
                        const std::string& target) {
  // Hop 0 points at `target` and each other hop at the one below it. With `hops` = 11 the routes
  // run from /hop/0 to /hop/10, and starting at /hop/10 takes 11 redirects.
  for (int hop = 0; hop < hops; ++hop) {
    server.route({"GET", "/hop/" + std::to_string(hop)},
                 {302, "", {{"Location", hop == 0 ? target : "/hop/" + std::to_string(hop - 1)}}});
  }
}

class XmlReaderTest : public ::testing::Test {
 protected:
  // Gives sample and download the same timeout, so a test can shorten both with one argument. The
  // cap matters only to reads of a sample.
  XmlReader reader(std::chrono::milliseconds timeout = 5s, std::uint64_t cap = kFeedSampleCap) {
    return XmlReader(FeedReaderSettings{.download_folder = folder_,
                                        .sample_timeout = timeout,
                                        .download_timeout = timeout,
                                        .sample_cap = cap});
  }

  kalvento::testing::TempDir dir_;
  // Must stay below `dir_`, because members are initialised in the order they are declared and
  // this one uses it. Neither subfolder is created here, so the reader has to make both.
  const std::filesystem::path folder_ = dir_.path() / "cache" / "feeds";
};

TEST_F(XmlReaderTest, FetchesASampleAndADownloadWithTheirOwnHeaders) {
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/feed.xml"}, {200, kFeed});
  const std::string url = server.base_url() + "/feed.xml?token=s3cr3t";

  EXPECT_EQ(reader().read_sample_from_url(url).bytes, kFeed);
  // The reader is a temporary that is gone after this statement, so the stream has to work without
  // it.
  auto stream = reader().download_url_to_temp_file(url, FeedExtent::Whole);
  EXPECT_THAT(files_in(folder_), IsEmpty()) << "the spooled file has no name left";
  // The file's name is already removed, but an open descriptor keeps its content readable on POSIX
  // systems until it is closed.
  EXPECT_EQ(read_all(*stream), kFeed);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The requests are listed in the order they were made: the sample first, then the download.
  EXPECT_EQ(requests[0].header("User-Agent"), "Kalvento Desktop XML Analyzer");
  EXPECT_EQ(requests[1].header("User-Agent"), "Kalvento Desktop XML Importer");
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/feed.xml?token=s3cr3t");
    EXPECT_EQ(request.header("Accept"), "application/xml,text/xml,*/*");
    // "identity" asks the server not to compress the body, so the bytes that arrive are the XML
    // itself.
    EXPECT_EQ(request.header("Accept-Encoding"), "identity");
  }
}

TEST_F(XmlReaderTest, SpoolsIntoAPrivateFileThatIsGoneAfterAFailedDownload) {
  kalvento::testing::CutOffHttpServer server(kalvento::testing::AfterHead::Stall);
  // The download blocks until its timeout, so it runs on a second thread while this one looks for
  // the file. A future from `std::async` waits in its destructor; being declared after `server`,
  // it finishes before the server is destroyed even if an ASSERT leaves the test early.
  auto download = std::async(std::launch::async, [&] {
    return kalvento::testing::error_text([&] {
      reader(1500ms).download_url_to_temp_file(server.base_url() + "/feed", FeedExtent::Whole);
    });
  });
  std::vector<std::filesystem::path> files;
  // Polls for about one second (100 times 10 ms), which stays below the download's 1500 ms
  // timeout, so the file should still be there when it is examined.
  for (int i = 0; i < 100 && files.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    files = files_in(folder_);
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(files[0].filename().string(), ::testing::StartsWith("dorvale-import-"));
  EXPECT_EQ(files[0].extension(), ".xml");
  struct stat file_status {};
  struct stat folder_status {};
  ASSERT_EQ(::stat(files[0].c_str(), &file_status), 0);
  ASSERT_EQ(::stat(folder_.c_str(), &folder_status), 0);
  // The mask strips the file type bits and leaves the permissions: only the owner may read or
  // write the file, and only the owner may enter the folder.
  EXPECT_EQ(file_status.st_mode & 0777, 0600u);
  EXPECT_EQ(folder_status.st_mode & 0777, 0700u);

  // `get()` waits for the download to fail. Checking the folder before that would still find the
  // file.
  EXPECT_THAT(download.get(), HasSubstr("zaman aşımı: 127.0.0.1 sunucusu"));
  EXPECT_THAT(files_in(folder_), IsEmpty());
}

TEST_F(XmlReaderTest, OnlyASuccessfulAnswerIsAFeed) {
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/gone.xml"}, {404, "yok"});
  const std::string url = server.base_url() + "/gone.xml";
  // Sample and download must fail with the same text. It names the status but not the body "yok".
  const std::string expected = "XML sunucusu HTTP 404 Not Found yanıtı verdi.";
  EXPECT_EQ(kalvento::testing::error_text([&] { reader().read_sample_from_url(url); }), expected);
  EXPECT_EQ(kalvento::testing::error_text(
                [&] { reader().download_url_to_temp_file(url, FeedExtent::Whole); }),
            expected);
  EXPECT_FALSE(std::filesystem::exists(folder_)) << "no file was made for a refused answer";
}

TEST_F(XmlReaderTest, FollowsTenRedirectsOverHttpOnly) {
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/feed.xml"}, {200, kFeed});
  server.route({"GET", "/to-file"}, {302, "", {{"Location", "file:///etc/passwd"}}});
  server.route({"GET", "/to-dict"}, {302, "", {{"Location", "dict://127.0.0.1:1/x"}}});
  // Eleven hops allow a test on both sides of the limit: /hop/9 needs exactly 10 redirects and
  // succeeds, /hop/10 needs 11 and is refused.
  add_redirect_chain(server, 11, "/feed.xml");

  EXPECT_EQ(reader().read_sample_from_url(server.base_url() + "/hop/9").bytes, kFeed);
  EXPECT_EQ(kalvento::testing::error_text(
                [&] { reader().read_sample_from_url(server.base_url() + "/hop/10"); }),
            "çok fazla yönlendirme: 10 yönlendirmeden sonra adres hâlâ başka bir adrese "
            "gösteriyor");
  // Given directly, these addresses are refused for their scheme; reached through a redirect, as
  // in the next loop, they get a text that names the redirect.
  for (const char* url : {"file:///etc/passwd", "dict://127.0.0.1:1/x"}) {
    EXPECT_EQ(kalvento::testing::error_text([&] { reader().read_sample_from_url(url); }),
              shared::kUnsupportedSchemeText);
  }
  for (const char* path : {"/to-file", "/to-dict"}) {
    const std::string failure = kalvento::testing::error_text(
        [&] { reader().read_sample_from_url(server.base_url() + path); });
    // /etc/passwd usually begins with "root:", so this would catch the file's content ending up in
    // the error.
    EXPECT_THAT(failure, Not(HasSubstr("root:"))) << path;
    EXPECT_EQ(failure,
              "yönlendirme http veya https olmayan bir adrese gidiyor; yalnızca http ve https "
              "adresleri desteklenir")
        << path;
  }
}

// A user name or password is never sent on, whether typed into the address or handed over by a
// redirect, in full or relative to the address it answers.
TEST_F(XmlReaderTest, CredentialsInARedirectAreRefusedLikeTypedOnes) {
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/feed.xml"}, {200, kFeed});
  // Leaves only host and port, so that a user name and password can be put in front of them.
  const std::string host = server.base_url().substr(std::string("http://").size());
  server.route({"GET", "/full"},
               {302, "", {{"Location", "http://kullanici:parola@" + host + "/feed.xml"}}});
  // An address starting with "//" takes its scheme from the address that answered, so the user
  // name shows only once the two are combined.
  server.route({"GET", "/relative"},
               {301, "", {{"Location", "//kullanici@" + host + "/feed.xml"}}});
  // /hop/1 leads over /hop/0 to /full, so the credentials turn up on the third redirect and not
  // the first.
  add_redirect_chain(server, 2, "/full");
  const std::string refused = shared::kCredentialsInUrlText;

  for (const std::string& url :
       {"http://kullanici:parola@" + host + "/feed.xml", server.base_url() + "/full",
        server.base_url() + "/relative", server.base_url() + "/hop/1"}) {
    EXPECT_EQ(kalvento::testing::error_text([&] { reader().read_sample_from_url(url); }), refused)
        << url;
    EXPECT_EQ(kalvento::testing::error_text(
                  [&] { reader().download_url_to_temp_file(url, FeedExtent::Whole); }),
              refused)
        << url;
  }
  // The server did answer the redirects, but the refusal has to come before the final address is
  // requested: /feed.xml is not among the targets, and no request carries an Authorization header.
  for (const auto& request : server.requests()) {
    EXPECT_NE(request.target, "/feed.xml");
    EXPECT_EQ(request.header("Authorization"), "<absent>");
  }
  EXPECT_THAT(files_in(folder_), IsEmpty());
}

TEST_F(XmlReaderTest, ABodyCutOffOrStalledSaysTheAnswerDidNotFinish) {
  {
    // Without an argument this server closes the connection before the body is complete; with
    // `Stall` it keeps it open and sends no more, so the reader's own timeout has to end the wait.
    kalvento::testing::CutOffHttpServer server;
    EXPECT_EQ(kalvento::testing::error_text([&] {
                reader().download_url_to_temp_file(server.base_url() + "/x", FeedExtent::Whole);
              }),
              "yanıt yarıda kesildi: 127.0.0.1 sunucusu yanıtın tamamını göndermeden "
              "bağlantıyı kapattı");
    EXPECT_THAT(files_in(folder_), IsEmpty());
  }
  kalvento::testing::CutOffHttpServer server(kalvento::testing::AfterHead::Stall);
  // The 300 ms set here come back in the message, which shows that the text is built from the
  // configured timeout.
  EXPECT_EQ(kalvento::testing::error_text(
                [&] { reader(300ms).read_sample_from_url(server.base_url() + "/x"); }),
            "zaman aşımı: 127.0.0.1 sunucusundan gelen yanıt 300 milisaniye içinde "
            "tamamlanmadı");
}

TEST_F(XmlReaderTest, NoFailureTextCarriesTheFeedsQuery) {
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/gone.xml"}, {500, ""});
  add_redirect_chain(server, 11, "/gone.xml");
  std::string closed_port;
  {
    // The server is destroyed at the end of this block, leaving an address on which nothing
    // listens any more.
    kalvento::testing::FakeHttpServer gone;
    closed_port = gone.base_url();
  }
  kalvento::testing::CutOffHttpServer cut_off;
  kalvento::testing::CutOffHttpServer stalling(kalvento::testing::AfterHead::Stall);
  const std::string query = "?token=Zq81-gizli";
  // One address for each kind of failure: an HTTP error, too many redirects, a refused connection,
  // a body cut off, a stalled one and an address that cannot be parsed. All carry the same token,
  // so one search covers them.
  const std::vector<std::string> urls = {server.base_url() + "/gone.xml" + query,
                                         server.base_url() + "/hop/10" + query,
                                         closed_port + "/x" + query,
                                         cut_off.base_url() + "/x" + query,
                                         stalling.base_url() + "/x" + query,
                                         "http://[bad" + query};
  for (const std::string& url : urls) {
    for (const FeedExtent extent : {FeedExtent::Whole, FeedExtent::Sample}) {
      const std::string failure = kalvento::testing::error_text(
          [&] { reader(300ms).download_url_to_temp_file(url, extent); });
      EXPECT_THAT(failure, Not(HasSubstr("Zq81"))) << url;
      // Without this check a download that succeeded would pass, since "<no error>" does not
      // contain the token either.
      EXPECT_NE(failure, "<no error>") << url;
    }
  }
}

TEST_F(XmlReaderTest, ReadsOnlyRegularFilesAndNeverWaitsOnAFifo) {
  // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a reader that simply opened it would hang the test.
  const auto fifo = dir_.path() / "feed.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string refused = "XML kaynak dosyası normal bir dosya değil.";
  // The same refusal is expected for a FIFO, a folder and /dev/zero, a device whose data has no
  // end.
  for (const auto& path : {fifo, dir_.path(), std::filesystem::path("/dev/zero")}) {
    EXPECT_EQ(kalvento::testing::error_text([&] { reader().read_sample_from_file(path); }), refused)
        << path;
    EXPECT_EQ(
        kalvento::testing::error_text([&] { reader().open_file_reader(path, FeedExtent::Whole); }),
        refused)
        << path;
  }
  EXPECT_EQ(kalvento::testing::error_text(
                [&] { reader().read_sample_from_file((dir_.path() / "yok.xml").string()); }),
            "No such file or directory");
}

TEST_F(XmlReaderTest, ASampleIsTheFeedsBeginningUpToTheCap) {
  const auto path = dir_.path() / "feed.xml";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << "0123456789abcdef";
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/long.xml"}, {200, "0123456789abcdef"});
  server.route({"GET", "/exact.xml"}, {200, "0123456789"});
  const std::string long_url = server.base_url() + "/long.xml";

  const FeedSample from_file = reader(5s, 10).read_sample_from_file(path);
  EXPECT_EQ(from_file.bytes, "0123456789");
  EXPECT_TRUE(from_file.cut);
  const FeedSample from_url = reader(5s, 10).read_sample_from_url(long_url);
  EXPECT_EQ(from_url.bytes, "0123456789");
  EXPECT_TRUE(from_url.cut);
  // Ten bytes under a cap of 10 are not cut: the flag means that more bytes followed, not merely
  // that the cap was reached. The next line checks the same for a file of 16 bytes.
  EXPECT_FALSE(reader(5s, 10).read_sample_from_url(server.base_url() + "/exact.xml").cut);
  EXPECT_FALSE(reader(5s, 16).read_sample_from_file(path).cut);

  // The cap holds for streams too when they are opened with `FeedExtent::Sample`, both from a file
  // and from a download.
  std::vector<std::unique_ptr<FeedStream>> capped;
  capped.push_back(reader(5s, 10).open_file_reader(path, FeedExtent::Sample));
  capped.push_back(reader(5s, 10).download_url_to_temp_file(long_url, FeedExtent::Sample));
  for (const auto& stream : capped) {
    EXPECT_EQ(read_all(*stream), "0123456789");
    EXPECT_TRUE(stream->cut());
  }
  // `Whole` ignores the cap of 10 and delivers all 16 bytes.
  auto whole = reader(5s, 10).download_url_to_temp_file(long_url, FeedExtent::Whole);
  EXPECT_EQ(read_all(*whole), "0123456789abcdef");
  EXPECT_FALSE(whole->cut());
}

TEST_F(XmlReaderTest, ASourceIsReadByItsExactType) {
  const auto path = dir_.path() / "feed.xml";
  std::ofstream(path) << kFeed;
  XmlSourceRecord file_source{.source_type = "file", .file_path = path.string()};
  EXPECT_EQ(reader().read_source_sample(file_source).bytes, kFeed);
  EXPECT_EQ(read_all(*reader().open_import_reader(file_source, FeedExtent::Whole)), kFeed);

  // The type alone decides which field is read. "URL" in capitals is unknown even with an address
  // present, and a "url" source with only a file path, or a "file" source with only an address, is
  // refused instead of falling back to the field that is filled.
  const struct {
    XmlSourceRecord source;
    const char* failure;
  } refusals[] = {
      {{.source_type = "URL", .source_url = "http://127.0.0.1:1/x"},
       "Desteklenmeyen XML kaynak tipi."},
      {{.source_type = "url", .file_path = path.string()}, "XML kaynak URL bilgisi bulunamadi."},
      {{.source_type = "file", .source_url = "http://127.0.0.1:1/x"},
       "XML kaynak dosya yolu bulunamadi."},
      {{.source_type = "manual"}, "Desteklenmeyen XML kaynak tipi."},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(kalvento::testing::error_text([&] { reader().read_source_sample(refusal.source); }),
              refusal.failure);
    EXPECT_EQ(kalvento::testing::error_text(
                  [&] { reader().open_import_reader(refusal.source, FeedExtent::Whole); }),
              refusal.failure);
  }
}

}  // namespace
}  // namespace kalvento::core::import
