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

// ShowWarning: something the user should know that does not stop the work (a file loaded
// as a kind its content does not show). It goes where ShowMessage goes unless a warning
// handler is installed: the lister reports it without failing.
void ShowWarning(const std::string& text);
TMessageHandler SetWarningHandler(TMessageHandler handler);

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

// While it lives, every message and warning shown names what it is about on a line of its
// own after the text: a load's "File Too Large." says which file. An empty subject names
// nothing.
class TMessagesAbout {
public:
    explicit TMessagesAbout(std::string subject);
    ~TMessagesAbout();
    TMessagesAbout(const TMessagesAbout&) = delete;
    TMessagesAbout& operator=(const TMessagesAbout&) = delete;

    // The text with its subject, as shown.
    std::string Named(const std::string& text) const;

private:
    std::string Subject;
    TMessageHandler PreviousMessages;
    TMessageHandler PreviousWarnings;
};

class TScopedWarningHandler {
public:
    explicit TScopedWarningHandler(TMessageHandler handler)
        : Previous(SetWarningHandler(std::move(handler))) {}
    ~TScopedWarningHandler() { SetWarningHandler(std::move(Previous)); }
    TScopedWarningHandler(const TScopedWarningHandler&) = delete;
    TScopedWarningHandler& operator=(const TScopedWarningHandler&) = delete;

private:
    TMessageHandler Previous;
};

} // namespace kelpo
