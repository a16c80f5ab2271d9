/*
 * Plays the system beep unless a handler is installed; the handler is one function-local static
 * that SetBeepHandler swaps.
 */
#include "gui/Beep.h"

#include <QApplication>
#include <utility>

namespace kelpo {

namespace {
TBeepHandler& BeepHandler() {
    static TBeepHandler handler;
    return handler;
}
} // namespace

void Beep() {
    if (BeepHandler())
        BeepHandler()();
    else
        QApplication::beep();
}

TBeepHandler SetBeepHandler(TBeepHandler handler) {
    return std::exchange(BeepHandler(), std::move(handler));
}

} // namespace kelpo
