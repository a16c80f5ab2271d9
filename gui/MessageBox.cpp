#include "gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/Application.h"
#include "runtime/Messages.h"

namespace kelpo {

void ShowMessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                    QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void InstallMessageBoxHandler() {
    SetMessageHandler(ShowMessageBox);
}

} // namespace kelpo
