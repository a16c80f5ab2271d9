/*
 * Shows program messages in a blocking Qt message box over the active window, and installs that
 * box as the process-wide handler for ShowMessage.
 */
#include "gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "base/runtime/Messages.h"
#include "gui/Application.h"
#include "gui/Controls.h"

namespace kelpo {

void ShowMessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), Latin1(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void InstallMessageBoxHandler() {
    SetMessageHandler(ShowMessageBox);
}

} // namespace kelpo
