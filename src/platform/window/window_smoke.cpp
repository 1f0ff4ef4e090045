/*
 * Runs one scripted check of a loaded web page and reports the outcome through a single call of
 * `finish_`. The constructor starts the deadline timer, page_ready injects the script, on_answer
 * prints its result and may ask for a snapshot, and on_snapshot writes the PNG. Success, failure
 * and timeout all end in done, where `finished_` lets the first outcome win. The object passes
 * itself to asynchronous callbacks as a raw pointer, so its destructor cancels pending calls and
 * the callbacks test for cancellation before touching that pointer.
 */
#include "platform/window/window_smoke.h"

#include <cairo.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace kalvento::platform {
namespace {

// One limit for the whole run, counted from construction. The script bounds its own waits for the
// DOM and the two frames to about 3.5 s (3 s plus twice 250 ms), but the bridge's answer and the
// image decoding have no limit except this one.
constexpr guint kDeadlineSeconds = 30;

// Posts health_check to the native bridge exactly as the page's own calls go, under an id the page
// never uses, and catches its settle call before the page's bookkeeping sees it. Then waits until
// the page has stopped changing for a moment (at most 3 s) and two frames are painted, so a
// snapshot shows the rendered page. Answers the command's JSON text.
constexpr std::string_view kRoundTripScript = R"js(
const bridge = window.__kalventoBridge;
const native = window.webkit?.messageHandlers?.kalvento;
if (!bridge || !native) throw new Error("the page has no IPC bridge");
const reservedId = -1;
const answer = await new Promise((resolve, reject) => {
  const settle = bridge.settle;
  bridge.settle = (id, ok, value) => {
    if (id !== reservedId) return settle.call(bridge, id, ok, value);
    bridge.settle = settle;
    if (ok) resolve(value);
    else reject(new Error(String(value)));
  };
  const call = { kind: "invoke", id: reservedId, command: "health_check", args: {} };
  native.postMessage(JSON.stringify(call));
});
await new Promise((resolve) => {
  let quiet = 0;
  const done = () => {
    observer.disconnect();
    clearTimeout(quiet);
    clearTimeout(limit);
    resolve();
  };
  const settle = () => {
    clearTimeout(quiet);
    quiet = setTimeout(done, 300);
  };
  const observer = new MutationObserver(settle);
  const limit = setTimeout(done, 3000);
  const everything = { subtree: true, childList: true, characterData: true, attributes: true };
  observer.observe(document.body, everything);
  settle();
});
// Images decode after the DOM settles; the screenshot should show them.
await Promise.all([...document.images].map((image) => image.decode().catch(() => {})));
const nextFrame = () => new Promise((resolve) => {
  requestAnimationFrame(resolve);
  setTimeout(resolve, 250);
});
await nextFrame();
await nextFrame();
return JSON.stringify(answer);
)js";

// g_error_matches is false for a null error, so the callbacks can ask this before they know
// whether the call succeeded.
bool was_cancelled(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

WindowSmoke::WindowSmoke(WebKitWebView* view, std::function<void(int)> finish)
    : view_(view), finish_(std::move(finish)), cancellable_(g_cancellable_new()) {
  // Started here and not in page_ready, so a page that never reports ready still ends the test.
  deadline_ = g_timeout_add_seconds(kDeadlineSeconds, &WindowSmoke::on_deadline, this);
}

WindowSmoke::~WindowSmoke() {
  // Zero means the timer has already fired and its source is going away; removing it by id again
  // would be an error in GLib.
  if (deadline_ != 0) g_source_remove(deadline_);
  // A cancelled call still delivers its callback later, when this object is gone. The callback
  // then sees the cancelled error and returns without using its data pointer.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
}

void WindowSmoke::page_ready() {
  // A repeated ready signal must not post a second health_check, and one that comes after a
  // failure or the deadline must not start any work.
  if (started_ || finished_) return;
  started_ = true;
  // The null world name runs the script in the page's own world, where `window.__kalventoBridge`
  // is visible.
  webkit_web_view_call_async_javascript_function(
      view_, kRoundTripScript.data(), static_cast<gssize>(kRoundTripScript.size()), nullptr,
      nullptr, nullptr, cancellable_, &WindowSmoke::on_answer, this);
}

void WindowSmoke::fail(const std::string& cause) {
  // Checked here as well as in done, so a late failure prints no cause after the outcome is
  // settled.
  if (finished_) return;
  std::cerr << "Kalvento Desktop smoke test failed: " << cause << std::endl;
  done(1);
}

void WindowSmoke::on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // Has to come before `data` is used: after cancellation it may point to a destroyed object.
  if (was_cancelled(error)) {
    g_error_free(error);
    return;
  }
  auto* self = static_cast<WindowSmoke*>(data);
  if (value == nullptr) {
    self->fail(std::string("health_check through the bridge: ") + error->message);
    g_error_free(error);
    return;
  }
  char* answer = jsc_value_to_string(value);
  std::cout << answer << std::endl;
  g_free(answer);
  g_object_unref(value);

  const char* screenshot = std::getenv("KALVENTO_SMOKE_SCREENSHOT");
  // An empty variable counts as unset, and the test then passes on the answer alone.
  if (screenshot == nullptr || *screenshot == '\0') {
    self->done(0);
    return;
  }
  webkit_web_view_get_snapshot(self->view_, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, self->cancellable_,
                               &WindowSmoke::on_snapshot, self);
}

void WindowSmoke::on_snapshot(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (was_cancelled(error)) {
    g_error_free(error);
    return;
  }
  auto* self = static_cast<WindowSmoke*>(data);
  if (surface == nullptr) {
    self->fail(std::string("snapshot: ") + error->message);
    g_error_free(error);
    return;
  }
  // Not null here: on_answer asks for a snapshot only after finding the variable set and not
  // empty.
  const char* path = std::getenv("KALVENTO_SMOKE_SCREENSHOT");
  const cairo_status_t written = cairo_surface_write_to_png(surface, path);
  cairo_surface_destroy(surface);
  if (written != CAIRO_STATUS_SUCCESS) {
    self->fail(std::string("writing ") + path + ": " + cairo_status_to_string(written));
    return;
  }
  self->done(0);
}

gboolean WindowSmoke::on_deadline(gpointer data) {
  auto* self = static_cast<WindowSmoke*>(data);
  // Cleared first because returning G_SOURCE_REMOVE drops the source; the destructor must not
  // remove it a second time.
  self->deadline_ = 0;
  self->fail(std::string("no answer from health_check within ") + std::to_string(kDeadlineSeconds) +
             " s");
  return G_SOURCE_REMOVE;
}

void WindowSmoke::done(int status) {
  if (finished_) return;
  // Set before the callback runs, so a call back into fail or done from inside `finish_` does
  // nothing.
  finished_ = true;
  finish_(status);
}

}  // namespace kalvento::platform
