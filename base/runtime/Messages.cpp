#include "base/runtime/Messages.h"

#include <cstdio>

namespace kelpo {

namespace {
TMessageHandler& InstalledHandler() {
    static TMessageHandler handler;
    return handler;
}
TMessageHandler& InstalledWarningHandler() {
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
    TMessageHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

void ShowWarning(const std::string& text) {
    if (const TMessageHandler& handler = InstalledWarningHandler()) {
        handler(text);
        return;
    }
    ShowMessage(text);
}

TMessageHandler SetWarningHandler(TMessageHandler handler) {
    TMessageHandler previous = std::move(InstalledWarningHandler());
    InstalledWarningHandler() = std::move(handler);
    return previous;
}

TMessagesAbout::TMessagesAbout(std::string subject) : Subject(std::move(subject)) {
    // Each goes where it went before, named; a warning with no handler of its own goes
    // where messages go, as ShowWarning sends it.
    PreviousMessages = SetMessageHandler([this](const std::string& text) {
        const std::string named = Named(text);
        if (PreviousMessages)
            PreviousMessages(named);
        else
            std::fprintf(stderr, "%s\n", named.c_str());
    });
    PreviousWarnings = SetWarningHandler([this](const std::string& text) {
        if (PreviousWarnings)
            PreviousWarnings(Named(text));
        else
            ShowMessage(text);
    });
}

TMessagesAbout::~TMessagesAbout() {
    SetWarningHandler(std::move(PreviousWarnings));
    SetMessageHandler(std::move(PreviousMessages));
}

std::string TMessagesAbout::Named(const std::string& text) const {
    // Nothing to name: a window over an image whose load failed knows no file name.
    if (Subject.empty()) return text;
    return text + "\n" + Subject;
}

} // namespace kelpo
