#include "gui/Application.h"

#include <exception>

#include "gui/ErrorReport.h"

namespace kelpo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The window system matches the windows to the installed desktop entry (its name and
    // icon) by this name.
    setDesktopFileName(QStringLiteral(KELPO_APP_ID));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowErrorReport(error.what());
        return false;
    }
}

void SetApplicationTitle(const QString& title) {
    QCoreApplication::setApplicationName(title);
}

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

} // namespace kelpo
