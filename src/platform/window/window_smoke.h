#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kalvento::platform {

// The window's self-test: once the page's bridge is up, calls health_check through it the way the
// page does, prints the answer on standard output as one line of JSON and, when
// KALVENTO_SMOKE_SCREENSHOT names a file, saves a PNG of the rendered page there. `finish` gets
// the exit status: 0 after all of that, non-zero (with the cause on standard error) on any failure
// or when no answer came within 30 seconds. Runs on the GTK main thread.
class WindowSmoke {
 public:
  WindowSmoke(WebKitWebView* view, std::function<void(int)> finish);
  ~WindowSmoke();
  WindowSmoke(const WindowSmoke&) = delete;
  WindowSmoke& operator=(const WindowSmoke&) = delete;

  // The page said it is ready; the first call starts the round trip.
  void page_ready();

  // The page could not be shown; ends the test.
  void fail(const std::string& cause);

 private:
  static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
  static void on_snapshot(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean on_deadline(gpointer self);
  void done(int status);

  WebKitWebView* view_;
  std::function<void(int)> finish_;
  GCancellable* cancellable_;
  guint deadline_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace kalvento::platform
