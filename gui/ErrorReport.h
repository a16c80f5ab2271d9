#pragma once
// The application's default error report: an exception that escapes an event handler
// is shown in a message box titled with the application title, and the program goes on.

#include <exception>
#include <functional>
#include <string>

namespace kelpo {

// Shows the text as the default error report (a modal message box, or the installed
// handler).
void ShowErrorReport(const std::string& text);

using TErrorReportHandler = std::function<void(const std::string& text)>;
// Installs a handler for the report and returns the previous one; tests record with it.
TErrorReportHandler SetErrorReportHandler(TErrorReportHandler handler);

// Runs an event handler; an exception it lets escape goes to the default error report.
void RunHandler(const std::function<void()>& handler);

} // namespace kelpo
