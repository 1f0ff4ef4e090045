/*
 * Checks both directions of the bridge between the page and the native side. Inbound,
 * parse_bridge_message turns posted text into a ready, invoke, open or rejected message, and these
 * tests need no script engine. Outbound, settle_script and emit_script produce JavaScript that is
 * run in a JavaScriptCore context, and what arrives there is compared with what was sent.
 */
#include "platform/bridge_protocol.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

namespace kalvento::platform {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(BridgeMessage, ReadsTheMessagesThePagePosts) {
  EXPECT_TRUE(std::holds_alternative<ReadyMessage>(parse_bridge_message(R"({"kind":"ready"})")));

  const auto call = parse_bridge_message(
      R"({"kind":"invoke","id":7,"command":"list_jobs","args":{"request":{"limit":5}}})");
  ASSERT_TRUE(std::holds_alternative<InvokeMessage>(call));
  EXPECT_EQ(std::get<InvokeMessage>(call).id, 7);
  EXPECT_EQ(std::get<InvokeMessage>(call).command, "list_jobs");
  EXPECT_EQ(std::get<InvokeMessage>(call).args, json::parse(R"({"request":{"limit":5}})"));

  const auto bare = parse_bridge_message(R"({"kind":"invoke","id":1,"command":"health_check"})");
  ASSERT_TRUE(std::holds_alternative<InvokeMessage>(bare));
  // Left-out args become an empty object and not null.
  EXPECT_EQ(std::get<InvokeMessage>(bare).args, json::object());

  const auto link = parse_bridge_message(R"({"kind":"open","url":"https://kalvento.example/"})");
  ASSERT_TRUE(std::holds_alternative<OpenMessage>(link));
  EXPECT_EQ(std::get<OpenMessage>(link).url, "https://kalvento.example/");
}

TEST(BridgeMessage, CallIdsAreIntegersThatSurviveJavaScript) {
  // Splices the id in as raw JSON, so a case can pass a number, a quoted string or null. Anything
  // that isn't accepted as a call gives nullopt.
  const auto id_of = [](const std::string& id) -> std::optional<std::int64_t> {
    const auto message =
        parse_bridge_message(R"({"kind":"invoke","command":"health_check","id":)" + id + "}");
    if (const auto* call = std::get_if<InvokeMessage>(&message)) return call->id;
    return std::nullopt;
  };
  // 2^53 - 1 is the largest integer that a JavaScript number holds without ambiguity. The next
  // one, 9007199254740992, is refused because 2^53 + 1 would round to the same value.
  EXPECT_EQ(id_of("9007199254740991"), 9007199254740991);
  EXPECT_EQ(id_of("-1"), -1);
  EXPECT_EQ(id_of("9007199254740992"), std::nullopt);
  EXPECT_EQ(id_of("18446744073709551615"), std::nullopt);
  EXPECT_EQ(id_of("1.5"), std::nullopt);
  EXPECT_EQ(id_of(R"("7")"), std::nullopt);
  EXPECT_EQ(id_of("null"), std::nullopt);
}

TEST(BridgeMessage, RefusesAnythingElseAndStillAnswersACallItCanName) {
  struct Case {
    const char* text;
    // The id is kept only when the kind is invoke and the id is usable, so that the page's waiting
    // call can be settled with an error. The settle message also has id 3, but it is no call and
    // yields nullopt.
    std::optional<std::int64_t> answered_id;
  };
  // The javascript: case needs the raw string delimiter j, since its text contains the characters
  // that would end a plain raw string. The last case holds a byte that is not valid UTF-8.
  const Case cases[] = {
      {"", std::nullopt},
      {"{", std::nullopt},
      {"[]", std::nullopt},
      {R"("ready")", std::nullopt},
      {R"({"kind":5})", std::nullopt},
      {R"({"id":3,"command":"health_check"})", std::nullopt},
      {R"({"kind":"settle","id":3})", std::nullopt},
      {R"({"kind":"invoke","command":"health_check"})", std::nullopt},
      {R"({"kind":"invoke","id":3})", 3},
      {R"({"kind":"invoke","id":3,"command":["health_check"]})", 3},
      {R"({"kind":"open"})", std::nullopt},
      {R"({"kind":"open","url":42})", std::nullopt},
      {R"({"kind":"open","url":"file:///etc/passwd"})", std::nullopt},
      {R"j({"kind":"open","url":"javascript:alert(1)"})j", std::nullopt},
      {R"({"kind":"open","url":"app://localhost/index.html"})", std::nullopt},
      {"{\"kind\":\"ready\",\"x\":\"\xff\"}", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto message = parse_bridge_message(c.text);
    ASSERT_TRUE(std::holds_alternative<RejectedMessage>(message)) << c.text;
    EXPECT_EQ(std::get<RejectedMessage>(message).id, c.answered_id) << c.text;
    EXPECT_FALSE(std::get<RejectedMessage>(message).reason.empty());
  }
}

TEST(BridgeMessage, AKeyRepeatedInACallIsTheCommandsArgumentError) {
  // The two literals join into one line, and the column counts through both: 92 is the closing
  // quote of the second "name".
  const auto call = parse_bridge_message(R"({"kind":"invoke","id":7,"command":"save_local_brand",)"
                                         R"("args":{"request":{"name":"Nova","name":"Mavi"}}})");
  ASSERT_TRUE(std::holds_alternative<RejectedMessage>(call));
  EXPECT_EQ(std::get<RejectedMessage>(call).id, 7);
  EXPECT_EQ(std::get<RejectedMessage>(call).reason,
            "invalid args `request` for command `save_local_brand`: duplicate field `name` at "
            "line 1, column 92");

  const auto envelope = parse_bridge_message(R"({"kind":"invoke","id":7,"id":8,"command":"x"})");
  ASSERT_TRUE(std::holds_alternative<RejectedMessage>(envelope));
  // With the id itself repeated, the later value is the one answered. The text names no command,
  // because the repeated key lies outside the args.
  EXPECT_EQ(std::get<RejectedMessage>(envelope).id, 8);
  EXPECT_EQ(std::get<RejectedMessage>(envelope).reason,
            "duplicate field `id` at line 1, column 28");
}

// Runs the native side's scripts in a real JavaScript engine against a stand-in for the page's
// bridge, and answers what the page's functions received, as JSON text.
class PageBridge : public ::testing::Test {
 protected:
  PageBridge() : context_(jsc_context_new()) {
    // A bare context has no window, so the global object stands in for it. Each call is stored as
    // JSON text, which lets a test read it back as a string.
    run(R"(var window = globalThis; var received = [];
           window.__kalventoBridge = {
             settle(id, ok, value) { received.push(JSON.stringify([id, ok, value])); },
             emit(name, payload) { received.push(JSON.stringify([name, payload])); },
           };)");
  }
  ~PageBridge() override { g_object_unref(context_); }

  std::string run(const std::string& script) {
    JSCValue* value =
        jsc_context_evaluate(context_, script.data(), static_cast<gssize>(script.size()));
    // The context owns this exception, so it isn't released here.
    JSCException* exception = jsc_context_get_exception(context_);
    EXPECT_EQ(exception, nullptr) << (exception ? jsc_exception_report(exception) : "") << script;
    // The text is allocated for the caller; it is copied into result before it is freed.
    char* text = jsc_value_to_string(value);
    std::string result(text);
    g_free(text);
    g_object_unref(value);
    return result;
  }

  json received(const std::string& script) {
    run(script);
    // Takes the newest entry off the list, so successive calls don't see each other's results. If
    // the script delivered nothing, pop gives "undefined", which fails to parse as JSON.
    return json::parse(run("received.pop()"));
  }

  JSCContext* context_;
};

TEST_F(PageBridge, AnswersReachThePageUnchanged) {
  // The text gathers what could break a script literal: quotes, a backslash, a closing script tag
  // and the separators U+2028 and U+2029.
  const ordered_json record = {
      {"status", "ok"},
      {"app", "kalvento-desktop"},
      {"text", "Ürün \"adı\" \\ </script> \u2028satır\u2029 ğüşıöç"},
      {"items", {1, 2.5, nullptr, true}},
  };
  const json answer = received(settle_script(12, true, record));
  EXPECT_EQ(answer, json::array({12, true, json(record)}));
  // Equality treats 1 and 1.0 as the same number; the dumped text tells them apart.
  EXPECT_EQ(answer[2].dump(), json(record).dump());

  const json error = received(settle_script(13, false, "Ürün bulunamadı."));
  EXPECT_EQ(error, json::array({13, false, "Ürün bulunamadı."}));

  const json empty = received(settle_script(14, true, nullptr));
  EXPECT_EQ(empty, json::array({14, true, nullptr}));
}

TEST_F(PageBridge, EventsReachThePageUnchanged) {
  const ordered_json payload = {{"jobId", 4}, {"message", "İçe aktarılıyor\u2028…"}};
  EXPECT_EQ(received(emit_script("job-progress", payload)),
            json::array({"job-progress", json(payload)}));
}

TEST_F(PageBridge, TextThatIsNotUtf8IsReplacedNotRejected) {
  // Neither byte can occur in UTF-8, and each one becomes its own U+FFFD.
  const std::string broken = "fiyat \xff\xfe";
  EXPECT_EQ(received(settle_script(1, false, broken)),
            json::array({1, false, "fiyat \uFFFD\uFFFD"}));
}

TEST(BridgeScripts, LineTerminatorsAreEscaped) {
  // The left side holds the real separators, the raw string on the right their six-character
  // escapes. Older JavaScript engines end a line at these characters even inside a string literal.
  EXPECT_EQ(js_value(ordered_json("a\u2028b\u2029c")), R"("a\u2028b\u2029c")");
}

TEST(BridgeScripts, LinkInterceptorIsAValidScript) {
  JSCContext* context = jsc_context_new();
  const std::string_view script = link_interceptor_script();
  JSCException* exception = nullptr;
  // Only parses the script, without running it, so no page or window is needed.
  EXPECT_EQ(jsc_context_check_syntax(context, script.data(), static_cast<gssize>(script.size()),
                                     JSC_CHECK_SYNTAX_MODE_SCRIPT, nullptr, 1, &exception),
            JSC_CHECK_SYNTAX_RESULT_SUCCESS)
      << (exception ? jsc_exception_report(exception) : "");
  // Unlike the exception read from a context, this one was handed to the caller and has to be
  // released.
  if (exception != nullptr) g_object_unref(exception);
  g_object_unref(context);
}

}  // namespace
}  // namespace kalvento::platform
