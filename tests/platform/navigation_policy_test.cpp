#include "platform/navigation_policy.h"

#include <gtest/gtest.h>

namespace kalvento::platform {
namespace {

TEST(NavigationPolicy, KeepsThePageOnItsOwnOriginAndSendsFollowedLinksToTheDefaultHandler) {
  using enum NavigationVerdict;
  using enum NavigationKind;
  struct Case {
    const char* url;
    NavigationKind kind;
    NavigationVerdict expected;
  };
  const Case cases[] = {
      {"app://localhost/index.html", InPage, Stay},
      {"app://localhost/index.html", LinkClick, Stay},
      {"app://localhost/assets/index-3f2a.js?v=1#top", InPage, Stay},
      // A second view is never opened, not even on the application's own origin.
      {"app://localhost/index.html", NewWindow, Refuse},
      {"app://localhost.example.com/index.html", InPage, Refuse},
      {"app://localhost:8080/index.html", InPage, Refuse},
      {"app://user@localhost/index.html", LinkClick, Refuse},
      {"app://other/index.html", InPage, Refuse},
      {"https://kalvento.example/indir", NewWindow, OpenExternally},
      {"https://kalvento.example/indir", LinkClick, OpenExternally},
      {"HTTPS://Kalvento.Example/", NewWindow, OpenExternally},
      {"http://127.0.0.1:8080/", NewWindow, OpenExternally},
      {"mailto:destek@kalvento.example", LinkClick, OpenExternally},
      {"tel:+908501234567", NewWindow, OpenExternally},
      // Nobody clicked: a frame's content or a script's redirect must not launch a browser.
      {"https://kalvento.example/frame", InPage, Refuse},
      {"mailto:destek@kalvento.example", InPage, Refuse},
      // file: links are not the opener's; they simply stay closed.
      {"file:///home/user/urunler.xlsx", NewWindow, Refuse},
      {"file:///etc/passwd", LinkClick, Refuse},
      {"javascript:alert(1)", LinkClick, Refuse},
      {"data:text/html,<b>x</b>", InPage, Refuse},
      {"about:blank", InPage, Refuse},
      {"ftp://files.example/a", NewWindow, Refuse},
      {"httpsx://kalvento.example/", NewWindow, Refuse},
      {"https", NewWindow, Refuse},
      {"", InPage, Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judge_navigation(c.url, c.kind), c.expected) << c.url;
  }
}

}  // namespace
}  // namespace kalvento::platform
