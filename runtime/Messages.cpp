/*
 * Routes ShowMessage text to one handler held in a function-local static, or to standard error
 * when no handler is set; SetMessageHandler swaps in a new handler and returns the old one.
 */
#include "runtime/Messages.h"

#include <cstdio>

namespace kelpo {

namespace {
TMessageHandler& InstalledHandler() {
    static TMessageHandler handler;
    return handler;
}
} // namespace

void ShowMessage(const std::string& text) {
    if (const TMessageHandler& handler = InstalledHandler()) {
        handler(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

TMessageHandler SetMessageHandler(TMessageHandler handler) {
    // The old handler is moved out before the new one is assigned, so the caller gets it back to
    // reinstall later.
    TMessageHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

} // namespace kelpo
