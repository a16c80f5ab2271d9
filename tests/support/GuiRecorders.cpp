/*
 * Each recorder installs a handler capturing this and keeps the one the setter returns, restoring
 * it in its destructor; copies are deleted since the handler points at this object.
 */
#include "support/GuiRecorders.h"

#include <utility>

namespace kelpo::testing {

TReportRecorder::TReportRecorder()
    : Previous(
          SetErrorReportHandler([this](const std::string& text) { Reports.push_back(text); })) {}

TReportRecorder::~TReportRecorder() {
    SetErrorReportHandler(std::move(Previous));
}

TBeepCounter::TBeepCounter() : Previous(SetBeepHandler([this] { ++Beeps; })) {}

TBeepCounter::~TBeepCounter() {
    SetBeepHandler(std::move(Previous));
}

} // namespace kelpo::testing
