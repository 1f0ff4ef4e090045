/*
 * Launches a URL asynchronously through GIO and logs a failed launch.
 */
#include "platform/window/opener.h"

#include <gio/gio.h>

#include <iostream>

namespace kalvento::platform {
namespace {

void report_launch(GObject*, GAsyncResult* result, gpointer data) {
  auto* url = static_cast<std::string*>(data);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    std::cerr << "Kalvento Desktop: could not open " << *url << ": " << error->message << std::endl;
    g_error_free(error);
  }
  delete url;
}

}  // namespace

void open_in_default_handler(const std::string& url) {
  // The callback runs later from the main loop, when the caller's string may be gone, so it gets
  // its own copy, which report_launch deletes on either outcome.
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, report_launch,
                                          new std::string(url));
}

}  // namespace kalvento::platform
