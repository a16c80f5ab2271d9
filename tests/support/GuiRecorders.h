#pragma once
// Recorders for what the windows tell the user outside ShowMessage: the default error
// report and the beep. Each records while it lives, then puts the previous handler back.

#include <string>
#include <vector>

#include "gui/Beep.h"
#include "gui/ErrorReport.h"

namespace kelpo::testing {

class TReportRecorder {
public:
    TReportRecorder();
    ~TReportRecorder();
    TReportRecorder(const TReportRecorder&) = delete;
    TReportRecorder& operator=(const TReportRecorder&) = delete;

    std::vector<std::string> Reports;

private:
    TErrorReportHandler Previous;
};

class TBeepCounter {
public:
    TBeepCounter();
    ~TBeepCounter();
    TBeepCounter(const TBeepCounter&) = delete;
    TBeepCounter& operator=(const TBeepCounter&) = delete;

    int Beeps = 0;

private:
    TBeepHandler Previous;
};

} // namespace kelpo::testing
