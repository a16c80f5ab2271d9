#pragma once
// ShowMessage: the one way the program tells the user something in its own words.
// Where the text goes is up to whoever runs the program: the GUI installs a modal
// message box, the command-line lister standard error, tests a recorder.

#include <functional>
#include <string>

namespace kelpo {

using TMessageHandler = std::function<void(const std::string& text)>;

// Shows the text through the installed handler; without one it goes to standard error.
void ShowMessage(const std::string& text);

// Installs a handler and returns the previous one (empty when none was installed).
TMessageHandler SetMessageHandler(TMessageHandler handler);

// Installs a handler for the lifetime of the object, then puts the previous one back.
class TScopedMessageHandler {
public:
    explicit TScopedMessageHandler(TMessageHandler handler)
        : Previous(SetMessageHandler(std::move(handler))) {}
    ~TScopedMessageHandler() { SetMessageHandler(std::move(Previous)); }
    TScopedMessageHandler(const TScopedMessageHandler&) = delete;
    TScopedMessageHandler& operator=(const TScopedMessageHandler&) = delete;

private:
    TMessageHandler Previous;
};

} // namespace kelpo
