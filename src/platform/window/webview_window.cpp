/*
 * Shows the embedded front-end in one WebKitGTK view and carries calls, answers and events between
 * the page and the command handler. Page messages arrive as script messages, are parsed and, when
 * they are calls, passed to the handler; its replies, like emitted events, become scripts that are
 * posted to the GTK main thread and evaluated in the view. Posted work checks a liveness token in
 * case the window is gone, and a reply also checks a generation number in case its page is gone.
 * Attach the handler and set the theme source before run(), which starts the load and blocks in
 * the main loop.
 */
#include "platform/webview_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "platform/bridge_protocol.h"
#include "platform/embedded_assets.h"
#include "platform/navigation_policy.h"
#include "platform/start_page.h"
#include "platform/window/opener.h"
#include "platform/window/window_smoke.h"

namespace kalvento::platform {

// Impl stays at one heap address for the window's whole life, because signal handlers, the scheme
// handler and posted tasks hold raw pointers to it or into it.
class WebviewWindow final : public DesktopWindow {
 public:
  explicit WebviewWindow(WindowOptions options);
  ~WebviewWindow() override;

  void attach(CommandHandler handler) override;
  void set_theme_source(ThemeSource theme) override;
  int run() override;
  void emit(const std::string& name, const nlohmann::ordered_json& payload) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace {

// Used for both the signal detail and the handler registration in build(), and the page reaches
// the handler under the same name in window.webkit.messageHandlers, so all of them must change
// together.
constexpr const char* kBridgeName = "kalvento";
// Events for a page that is not listening yet wait here, oldest dropped first.
constexpr std::size_t kWaitingEventLimit = 256;

void log_problem(std::string_view what) { std::cerr << "Kalvento Desktop: " << what << std::endl; }

// Runs `task` on the GTK main thread; callable from any thread. Always deferred, so the order of
// tasks is the order of the calls.
void post_to_main(std::function<void()> task) {
  // Sources of equal priority run in the order they were added, which is what keeps the tasks in
  // order; giving some tasks another priority would break that.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        // The caller of this callback is GLib's C code, which an exception must not unwind
        // through, so a failing task is logged and the loop goes on.
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (const std::exception& error) {
          log_problem(error.what());
        } catch (...) {
          log_problem("unknown error on the main thread");
        }
        // The source fires once; the destroy notify below then frees the task together with its
        // captures.
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Answers the scheme request with `bytes`, whose reference it takes.
void finish_request(WebKitURISchemeRequest* request, guint status, const char* reason,
                    const std::string& content_type, GBytes* bytes) {
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The page's fetch() sees only these headers, not the content type above.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The response and the stream keep references of their own to what they still need, so the local
  // ones are dropped here, along with the reference to the bytes that the caller handed over. The
  // headers are left out because the response owns them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

GBytes* owned_bytes(std::string text) {
  // The string object itself goes on the heap, since a short text may be stored inside the object
  // and its data pointer must stay valid until GBytes calls the free function.
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      owned);
}

// The bytes of a page file. An embedded file's decompressed bytes live as long as the process, so
// they are handed over without a copy; WebKit does not decode a compressed answer on its own
// scheme, so the stored Brotli form cannot be sent instead.
GBytes* page_bytes(PageFile file) {
  if (file.themed) return owned_bytes(std::move(*file.themed));
  const std::string_view bytes = file.asset->bytes();
  return g_bytes_new_static(bytes.data(), bytes.size());
}

// The embedded front-end; `theme` is the window's ThemeSource. Only the application's own origin
// is served.
void serve_asset(WebKitURISchemeRequest* request, gpointer theme) {
  // Runs as a C callback, so a failure to find or theme the file is turned into a load error for
  // this request instead of leaving as an exception.
  try {
    std::optional<PageFile> file;
    // A URL of another origin leaves the file empty and gets the same 404 as a path that does not
    // exist.
    if (is_app_url(webkit_uri_scheme_request_get_uri(request))) {
      file = find_page_file(webkit_uri_scheme_request_get_path(request),
                            *static_cast<const ThemeSource*>(theme));
    }
    if (!file) {
      finish_request(request, 404, "Not Found", "text/plain", owned_bytes("not found"));
      return;
    }
    const std::string mime_type = file->mime_type();
    finish_request(request, 200, "OK", mime_type, page_bytes(std::move(*file)));
  } catch (const std::exception& error) {
    GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, error.what());
    webkit_uri_scheme_request_finish_error(request, failure);
    g_error_free(failure);
  }
}

void set_window_icon(GtkWindow* window) {
  const EmbeddedAsset* icon = find_asset("/kalvento-icon.png");
  if (icon == nullptr) return;
  const std::string_view bytes = icon->bytes();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // The image counts as loaded only once close has succeeded too, since that is when the decoder
  // has seen the end of the data. On failure the window simply keeps its default icon.
  const bool loaded = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                              bytes.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
  // The loader owns this pixbuf, and the window takes its own reference, so the loader can be
  // released afterwards.
  if (loaded) gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  g_object_unref(loader);
}

}  // namespace

struct WebviewWindow::Impl {
  explicit Impl(WindowOptions window_options) : options(std::move(window_options)) {}

  void build();
  void handle_message(const std::string& text);
  void invoke(InvokeMessage message);
  void deliver_event(std::string script);
  void page_ready();
  void page_loading();
  bool decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void evaluate(const std::string& script);
  void finish(int status);

  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static void on_window_destroyed(GtkWidget*, gpointer self);

  WindowOptions options;
  // Empty until attach(); invoke() answers calls with a failure while it is.
  CommandHandler handler;
  // Its address is registered with the scheme handler, so a source set after build() is picked up
  // by the next page load.
  ThemeSource theme;
  GtkWidget* window = nullptr;
  // Owned by the window that contains it; both pointers become null together when the window is
  // destroyed.
  WebKitWebView* view = nullptr;
  std::unique_ptr<WindowSmoke> smoke;
  // Changed by finish() alone, so a window closed by the user makes run() answer 0.
  int exit_status = 0;

  // Main thread only. A page load starts a new generation: answers to calls of the page before
  // are dropped, since the new page numbers its calls from 1 again.
  bool ready = false;
  std::uint64_t generation = 0;
  std::deque<std::string> waiting_events;

  // Work posted from other threads checks this before touching the window, which may be gone by
  // the time the main loop runs it.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

void WebviewWindow::Impl::build() {
  WebKitWebContext* context = webkit_web_context_get_default();
  // WebKit keeps the pointer to the theme with no destroy notify, so the field must stay in place
  // for as long as pages are served.
  webkit_web_context_register_uri_scheme(context, kAppScheme.data(), serve_asset, &theme, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme.data());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme.data());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string signal = std::string("script-message-received::") + kBridgeName;
  // Connected before the handler is registered below, so that no message can arrive without a
  // receiver.
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(content, kBridgeName);
  // The copy gives the C call a null-terminated string. The script goes in at document start,
  // ahead of the page's own scripts, and into the top frame only.
  const std::string interceptor(link_interceptor_script());
  WebKitUserScript* script =
      webkit_user_script_new(interceptor.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // Both properties can only be given at construction, so the context and the content manager have
  // to be set up before the view exists.
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "user-content-manager", content, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);

  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  GdkGeometry limits{};
  limits.min_width = options.min_width;
  limits.min_height = options.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  set_window_icon(GTK_WINDOW(window));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), this);
}

void WebviewWindow::Impl::on_script_message(WebKitUserContentManager*,
                                            WebKitJavascriptResult* result, gpointer self) {
  try {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
      log_problem("bridge message ignored: not a string");
      return;
    }
    char* text = jsc_value_to_string(value);
    // Copied and freed before the message is handled, so an exception from handle_message() does
    // not leak the text.
    const std::string message(text);
    g_free(text);
    static_cast<Impl*>(self)->handle_message(message);
  } catch (const std::exception& error) {
    log_problem(std::string("bridge message failed: ") + error.what());
  } catch (...) {
    log_problem("bridge message failed");
  }
}

void WebviewWindow::Impl::handle_message(const std::string& text) {
  // A parsed message is one of the alternatives tested below; an exception from parsing or
  // handling ends in the log of on_script_message().
  BridgeMessage message = parse_bridge_message(text);
  if (auto* call = std::get_if<InvokeMessage>(&message)) {
    invoke(std::move(*call));
  } else if (std::holds_alternative<ReadyMessage>(message)) {
    page_ready();
  } else if (const auto* link = std::get_if<OpenMessage>(&message)) {
    open_in_default_handler(link->url);
  } else if (const auto* rejected = std::get_if<RejectedMessage>(&message)) {
    log_problem("bridge message refused: " + rejected->reason);
    // Without an id there is no call to answer, so the refusal is only logged; with one, the
    // page's call is settled as failed instead of being left waiting.
    if (rejected->id) evaluate(settle_script(*rejected->id, false, rejected->reason));
  }
}

void WebviewWindow::Impl::invoke(InvokeMessage message) {
  if (!handler) {
    evaluate(settle_script(message.id, false, "Kalvento Desktop is not ready for commands"));
    return;
  }
  // The reply callback captures this id and the generation as they are now, at the time of the
  // call. Its weak pointer lets it notice that the window is gone without keeping anything alive.
  const std::int64_t id = message.id;
  handler(
      message.command, std::move(message.args),
      [this, id, page = generation, window_alive = std::weak_ptr<int>(alive)](CommandReply reply) {
        // Encoding happens on the pool thread; the main thread only hands the text over.
        std::string script = settle_script(
            id, reply.ok,
            reply.ok ? std::move(reply.value) : nlohmann::ordered_json(std::move(reply.error)));
        post_to_main([this, page, window_alive, script = std::move(script)] {
          // Liveness is tested first, because reading the generation goes through this object.
          // Both tests run on the main thread, where page loads also change the generation. For
          // example, a call with id 3 made in generation 1 is dropped if a reload has made it 2;
          // otherwise it could settle the new page's own call 3.
          if (window_alive.expired() || page != generation) return;
          evaluate(script);
        });
      });
}

void WebviewWindow::Impl::deliver_event(std::string script) {
  if (ready) {
    evaluate(script);
    return;
  }
  waiting_events.push_back(std::move(script));
  // With 256 events waiting, the next one is appended first and the oldest then dropped, so the
  // queue holds the latest 256.
  if (waiting_events.size() > kWaitingEventLimit) waiting_events.pop_front();
}

void WebviewWindow::Impl::page_ready() {
  // Events posted from other threads during the flush wait for the main loop, so they are
  // delivered after the older ones in the queue.
  ready = true;
  while (!waiting_events.empty()) {
    evaluate(waiting_events.front());
    waiting_events.pop_front();
  }
  if (smoke) smoke->page_ready();
}

void WebviewWindow::Impl::page_loading() {
  // Events are held back again until the new page reports ready. The queue is not cleared, so
  // events still waiting go to that page.
  ready = false;
  ++generation;
}

void WebviewWindow::Impl::evaluate(const std::string& script) {
  // The view is null once the window is destroyed, and the script is then dropped.
  if (view == nullptr) return;
  // The null world name runs the script in the page's own world. With no callback, its result and
  // any exception it throws are not seen here.
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool WebviewWindow::Impl::decide_policy(WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type) {
  // Other decisions, such as those about a response, are left to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return false;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // InPage covers whatever is neither a new window nor a link click, including the first load from
  // run(). The new-window test comes first, so a clicked link that asks for a new window counts as
  // NewWindow.
  NavigationKind kind = NavigationKind::InPage;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    kind = NavigationKind::NewWindow;
  } else if (webkit_navigation_action_get_navigation_type(action) ==
             WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    kind = NavigationKind::LinkClick;
  }
  // Each verdict settles the decision before returning true, which tells WebKit that nothing more
  // is to be decided.
  switch (judge_navigation(url, kind)) {
    case NavigationVerdict::Stay:
      webkit_policy_decision_use(decision);
      return true;
    case NavigationVerdict::OpenExternally:
      webkit_policy_decision_ignore(decision);
      open_in_default_handler(url);
      return true;
    case NavigationVerdict::Refuse:
      webkit_policy_decision_ignore(decision);
      log_problem("navigation refused: " + url);
      return true;
  }
  return false;
}

gboolean WebviewWindow::Impl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                               WebKitPolicyDecisionType type, gpointer self) {
  try {
    return static_cast<Impl*>(self)->decide_policy(decision, type) ? TRUE : FALSE;
  } catch (...) {
    // Refusing is the safe answer when the decision itself failed.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
}

void WebviewWindow::Impl::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Only the start of a load matters: later stages must not clear the ready flag that the new page
  // may have set by then.
  if (event == WEBKIT_LOAD_STARTED) static_cast<Impl*>(self)->page_loading();
}

gboolean WebviewWindow::Impl::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri,
                                             GError* error, gpointer self) {
  // A navigation this window refused, or a load that a newer one replaced, ends here too; neither
  // is a failure of the page.
  if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    return FALSE;
  }
  auto* impl = static_cast<Impl*>(self);
  const std::string cause = std::string("loading ") + uri + " failed: " + error->message;
  log_problem(cause);
  if (impl->smoke) impl->smoke->fail(cause);
  // FALSE lets WebKit carry on with its default handling, which shows its own error page.
  return FALSE;
}

void WebviewWindow::Impl::on_web_process_terminated(WebKitWebView*,
                                                    WebKitWebProcessTerminationReason reason,
                                                    gpointer self) {
  // This reason means the application itself asked for the process to end, so it is not reported
  // as a failure.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* impl = static_cast<Impl*>(self);
  const std::string cause = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                ? "the page's process ran out of memory"
                                : "the page's process ended unexpectedly";
  log_problem(cause);
  if (impl->smoke) impl->smoke->fail(cause);
}

void WebviewWindow::Impl::on_window_destroyed(GtkWidget*, gpointer self) {
  auto* impl = static_cast<Impl*>(self);
  // Cleared so that evaluate() does nothing from now on and the destructor does not destroy the
  // window a second time.
  impl->window = nullptr;
  impl->view = nullptr;
  // The destructor can also bring control here after the main loop has returned, when there is no
  // loop left to quit.
  if (gtk_main_level() > 0) gtk_main_quit();
}

void WebviewWindow::Impl::finish(int status) {
  // The window stays open; leaving the loop makes run() return this status, and the destructor
  // closes the window.
  exit_status = status;
  if (gtk_main_level() > 0) gtk_main_quit();
}

WebviewWindow::WebviewWindow(WindowOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
  // Set before GTK starts and before build() creates the web view, since both take names from the
  // program name.
  g_set_prgname(impl_->options.program_name.c_str());
  // Unlike gtk_init, this reports a missing display instead of ending the process, so the caller
  // gets an exception. With DISPLAY set to :0 the text is "cannot open display :0"; an empty value
  // counts as not set.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    throw std::runtime_error(display != nullptr && *display != '\0'
                                 ? std::string("cannot open display ") + display
                                 : std::string("no display: DISPLAY is not set"));
  }
  impl_->build();
  if (impl_->options.smoke) {
    // Created after build() because it needs the view. The raw pointer in its callback is to the
    // Impl that owns it.
    impl_->smoke = std::make_unique<WindowSmoke>(
        impl_->view, [impl = impl_.get()](int status) { impl->finish(status); });
  }
}

WebviewWindow::~WebviewWindow() {
  // The smoke check goes first, while the view it was given still exists. Destroying the window
  // then calls on_window_destroyed() with this Impl, so it has to happen before impl_ is released;
  // that release expires the token, and tasks still queued do nothing.
  impl_->smoke.reset();
  if (impl_->window != nullptr) gtk_widget_destroy(impl_->window);
}

void WebviewWindow::attach(CommandHandler handler) { impl_->handler = std::move(handler); }

void WebviewWindow::set_theme_source(ThemeSource theme) { impl_->theme = std::move(theme); }

int WebviewWindow::run() {
  gtk_widget_show_all(impl_->window);
  // The page is requested only here, so a theme source set before run() is already in effect for
  // the first frame.
  webkit_web_view_load_uri(impl_->view, std::string(kAppStartUrl).c_str());
  gtk_main();
  return impl_->exit_status;
}

void WebviewWindow::emit(const std::string& name, const nlohmann::ordered_json& payload) {
  // The script is built on the calling thread, so the payload need not outlive this call. Only the
  // posted task touches the window's state, which lets other threads emit events while the window
  // object exists.
  post_to_main([impl = impl_.get(), window_alive = std::weak_ptr<int>(impl_->alive),
                script = emit_script(name, payload)]() mutable {
    if (!window_alive.expired()) impl->deliver_event(std::move(script));
  });
}

}  // namespace kalvento::platform

// C linkage keeps the symbol's name unmangled; it must match kOpenWindowSymbol. The caller owns
// the returned window, and exceptions from the constructor pass through to it.
extern "C" kalvento::platform::DesktopWindow* kalvento_open_window(
    const kalvento::platform::WindowOptions& options) {
  return new kalvento::platform::WebviewWindow(options);
}
