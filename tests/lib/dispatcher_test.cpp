/*
 * Checks how commands are decoded, run, answered and logged. Some tests pass a hand-made spec
 * straight to run_command or check_argument, so that a single rule can be seen alone; the others
 * go through a Dispatcher, where call returns the reply and dispatch hands it to a callback. The
 * fixture gives each test its own data folder, state and dispatcher. The body_runs counter is
 * shared by the whole process, so a test has to reset it before it relies on the count.
 */
#include "lib/dispatcher.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "commands/command_spec.h"
#include "fakes/fake_http_server.h"
#include "lib/setup.h"
#include "platform/user_error.h"
#include "support/memory_keyring.h"
#include "support/temp_dir.h"

namespace kalvento {
namespace {

class NullEvents : public platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

// Tells a command that was refused from one whose body ran. The reply alone can't show that the
// body was left out.
std::atomic<int> body_runs{0};

// Counts the run before it reads the argument, so even a body that threw on a bad productId would
// be counted. A count of 0 therefore means that decoding stopped the command first.
ordered_json counting_body(const CommandContext&, const json& args) {
  ++body_runs;
  return ordered_json{{"product_id", integer_arg(args, "productId")}};
}

class DispatcherTest : public ::testing::Test {
 protected:
  // The order of these members matters: state is built from dir, and dispatcher from the three
  // before it. They are destroyed in reverse, so the dispatcher goes first, while everything it
  // was given still exists.
  testing::TempDir dir;
  NullEvents events;
  testing::MemoryKeyring keyring;
  std::shared_ptr<core::AppState> state = setup_step(dir.path() / "data");
  Dispatcher dispatcher{state, events, keyring, [] {}};
};

TEST_F(DispatcherTest, ArgumentDecodingCases) {
  const CommandSpec spec{
      "list_product_variants", "products", {{"productId", ArgKind::Integer}}, counting_body};
  // Kept in a named local so that it lives as long as the context built from it.
  const core::ProfileScope profile = state->profile_scope();
  const CommandContext context{*state, profile, events, keyring};
  struct Case {
    const char* label;
    json args;
    bool ok;
    std::string text;
  };
  // A default json() is null, and it gives the same text as an object without the key. The largest
  // case, 18446744073709551615, is 2^64 - 1: it parses as an unsigned integer but exceeds the
  // signed limit of 9223372036854775807, so the error speaks of range and not of type.
  const Case cases[] = {
      {"missing key", json::object(), false,
       "command list_product_variants missing required key productId"},
      {"no argument object", json(), false,
       "command list_product_variants missing required key productId"},
      {"number as text",
       {{"productId", "5"}},
       false,
       "invalid args `productId` for command `list_product_variants`: invalid type: string, "
       "expected a 64-bit integer"},
      {"null",
       {{"productId", nullptr}},
       false,
       "invalid args `productId` for command `list_product_variants`: invalid type: null, "
       "expected a 64-bit integer"},
      {"fraction",
       {{"productId", 1.5}},
       false,
       "invalid args `productId` for command `list_product_variants`: invalid type: floating "
       "point number, expected a 64-bit integer"},
      {"out of range",
       {{"productId", 18446744073709551615ull}},
       false,
       "invalid args `productId` for command `list_product_variants`: number "
       "18446744073709551615 out of range for a 64-bit integer"},
      {"extra keys ignored", {{"productId", 7}, {"request", {{"x", 1}}}}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    body_runs = 0;
    const CommandReply reply = run_command(spec, context, c.args);
    EXPECT_EQ(reply.ok, c.ok);
    EXPECT_EQ(reply.error, c.text);
    // A refused call must leave the count at 0, and an accepted one must run the body exactly
    // once.
    EXPECT_EQ(body_runs.load(), c.ok ? 1 : 0);
  }
}

// The user sees every failure's text; the log gets the ones that are not meant for the user.
TEST_F(DispatcherTest, FailuresThatAreNotUserTextsAreLoggedWithTheCommandName) {
  const core::ProfileScope profile = state->profile_scope();
  const CommandContext context{*state, profile, events, keyring};
  const struct {
    CommandSpec spec;
    const char* text;
    bool logged;
  } cases[] = {
      {{"fails_unexpectedly",
        "products",
        {},
        [](const CommandContext&, const json&) -> ordered_json {
          // An ordinary exception: its text reaches the reply unchanged and is also logged.
          throw std::runtime_error("database disk image is malformed");
        }},
       "database disk image is malformed",
       true},
      {{"fails_for_the_user",
        "products",
        {},
        [](const CommandContext&, const json&) -> ordered_json {
          // A UserError is already worded for the user, so it is answered but leaves no log line.
          throw UserError("Ürün bulunamadı.");
        }},
       "Ürün bulunamadı.",
       false},
      {{"list_product_variants", "products", {{"productId", ArgKind::Integer}}, counting_body},
       "command list_product_variants missing required key productId",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec.name);
    ::testing::internal::CaptureStderr();
    // The first two specs take no arguments, so the empty object lets their bodies run and throw.
    // The third needs productId and fails in decoding, which shows that decoding errors are logged
    // too.
    const CommandReply reply = run_command(c.spec, context, json::object());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.text);
    // Compares all that was written to stderr, so a second line or a missing line end fails as
    // well.
    EXPECT_EQ(
        log, c.logged ? fmt::format("Kalvento Desktop: {} failed: {}\n", c.spec.name, c.text) : "");
  }
}

TEST_F(DispatcherTest, OptionalKeysReadMissingAndNullAsAbsent) {
  const ArgSpec optional{"optionId", ArgKind::OptionalInteger};
  EXPECT_NO_THROW(check_argument(json::object(), optional));
  EXPECT_NO_THROW(check_argument({{"optionId", nullptr}}, optional));
  EXPECT_THROW(check_argument({{"optionId", "3"}}, optional), ArgumentError);
  // A request has to be an object; a bare number is refused.
  EXPECT_THROW(check_argument({{"request", 3}}, {"request", ArgKind::Request}), ArgumentError);
}

TEST_F(DispatcherTest, NamesMatchExactly) {
  // Wrong case, a trailing space and an empty name are all unknown: names are neither trimmed nor
  // folded, and the error repeats the name as it was given.
  for (const char* name : {"List_jobs", "list_jobs ", ""}) {
    EXPECT_EQ(dispatcher.call(name, json::object()).error, unknown_command_text(name));
  }
  EXPECT_EQ(unknown_command_text("List_jobs"), "command List_jobs not found");
}

TEST_F(DispatcherTest, HealthCheckKeepsItsKeyOrder) {
  const CommandReply reply = dispatcher.call("health_check", json::object());
  ASSERT_TRUE(reply.ok);
  // Compared as text, so the order of the keys counts and not only their values.
  EXPECT_EQ(reply.value.dump(), R"({"app":"kalvento-desktop","status":"ok"})");
}

TEST_F(DispatcherTest, ConcurrentCallsAreAllAnswered) {
  constexpr int kCalls = 200;
  std::vector<std::future<CommandReply>> answers;
  // Sized once and never grown, because each callback keeps a reference to its own element and a
  // reallocation would leave it dangling.
  std::vector<std::promise<CommandReply>> promises(kCalls);
  for (auto& promise : promises) {
    answers.push_back(promise.get_future());
    dispatcher.dispatch("health_check", json::object(),
                        [&promise](CommandReply reply) { promise.set_value(std::move(reply)); });
  }
  for (auto& answer : answers) EXPECT_TRUE(answer.get().ok);
}

// Dispatches a command; the answer comes through the future, also after the caller has gone.
std::future<CommandReply> dispatched(Dispatcher& dispatcher, std::string_view name, json args) {
  // The callback shares ownership of the promise, which keeps it alive after this function
  // returns. The shared pointer also leaves the lambda copyable, which a promise captured by value
  // would not.
  auto answer = std::make_shared<std::promise<CommandReply>>();
  std::future<CommandReply> future = answer->get_future();
  dispatcher.dispatch(name, std::move(args),
                      [answer](CommandReply reply) { answer->set_value(std::move(reply)); });
  return future;
}

// Feeds that keep the program waiting for their answer take none of the threads that other
// commands need: with more analyses waiting than the pool has threads, health_check still answers.
TEST_F(DispatcherTest, CommandsWaitingOnASlowFeedHoldNoOtherCommandBack) {
  constexpr std::size_t kHeldFeeds = 24;
  testing::FakeHttpServer feeds(kHeldFeeds + 4);
  // Held until released, by the test or by the server's end.
  feeds.route(
      {"GET", "/feed.xml"},
      testing::FakeReply{
          200, "<Urunler><Urun><Ad>Kalem</Ad></Urun></Urunler>", {}, std::chrono::hours(1)});
  std::vector<std::future<CommandReply>> analyses;
  for (std::size_t i = 0; i < kHeldFeeds; ++i) {
    analyses.push_back(dispatched(dispatcher, "analyze_xml_url",
                                  {{"request", {{"source_url", feeds.base_url() + "/feed.xml"}}}}));
  }
  // Waits on the feed server's state; the bound only turns a stall into a failure.
  for (int tries = 0; tries < 600 && feeds.requests().size() < kHeldFeeds; ++tries) {
    // 600 rounds of 100 ms give about a minute before the check below reports the shortfall.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(feeds.requests().size(), kHeldFeeds);

  std::future<CommandReply> health = dispatched(dispatcher, "health_check", json::object());
  // An assertion, because get() on a health check that never came would block the test.
  ASSERT_EQ(health.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_TRUE(health.get().ok);
  for (auto& analysis : analyses) {
    // A wait of zero only polls. A timeout here shows that the analysis is still open, so
    // health_check was answered while all of them were waiting.
    EXPECT_EQ(analysis.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  }

  // Has to come before the get() calls, which would otherwise sit out the feed's delay of an hour.
  feeds.release_delayed();
  for (auto& analysis : analyses) {
    const CommandReply reply = analysis.get();
    EXPECT_TRUE(reply.ok) << reply.error;
  }
}

TEST_F(DispatcherTest, RestartGoesToTheHandlerAndIsNeverAnswered) {
  bool restarted = false;
  Dispatcher restarting(state, events, keyring, [&] { restarted = true; });
  bool answered = false;
  restarting.dispatch("restart_app", json::object(), [&](CommandReply) { answered = true; });
  // Both flags are plain bools set from the dispatched work, so they are read only after the
  // shutdown.
  restarting.shut_down();
  EXPECT_TRUE(restarted);
  EXPECT_FALSE(answered);
}

// A tool's call goes the same way; the answer is null, as only a test's handler returns.
TEST_F(DispatcherTest, ACalledRestartGoesToTheHandler) {
  bool restarted = false;
  Dispatcher restarting(state, events, keyring, [&] { restarted = true; });
  const CommandReply reply = restarting.call("restart_app", json::object());
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(reply.ok);
  EXPECT_TRUE(reply.value.is_null());
}

}  // namespace
}  // namespace kalvento
