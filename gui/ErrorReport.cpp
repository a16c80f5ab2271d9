/*
 * Sends error text to a replaceable handler, or to a message box when none is installed.
 * RunHandler turns a std::exception escaping a handler into such a report.
 */
#include "gui/ErrorReport.h"

#include <utility>

#include "gui/MessageBox.h"

namespace kelpo {

namespace {
TErrorReportHandler& ReportHandler() {
    static TErrorReportHandler handler;
    return handler;
}
} // namespace

void ShowErrorReport(const std::string& text) {
    if (ReportHandler())
        ReportHandler()(text);
    else
        ShowMessageBox(text);
}

TErrorReportHandler SetErrorReportHandler(TErrorReportHandler handler) {
    return std::exchange(ReportHandler(), std::move(handler));
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorReport(error.what());
    }
}

} // namespace kelpo
