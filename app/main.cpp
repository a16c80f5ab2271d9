#include "gui/Application.h"
#include "gui/MessageBox.h"

int main(int argc, char** argv) {
    kelpo::TApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelpo"));
    kelpo::InstallMessageBoxHandler();
    return 0;
}
