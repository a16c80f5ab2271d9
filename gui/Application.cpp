#include "gui/Application.h"

#include <exception>

#include "gui/ErrorReport.h"

namespace kelpo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
