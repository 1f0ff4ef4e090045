#pragma once

#include <string>

namespace kalvento::platform {

// Hands `url` to the desktop's default handler for its scheme (the browser, the mail program)
// without waiting for it. A failure is reported on standard error: the page has nothing to show
// for it. Call on the GTK main thread.
void open_in_default_handler(const std::string& url);

}  // namespace kalvento::platform
