#include "app/Frontend.h"
#include "gui/Application.h"
#include "gui/MessageBox.h"
#include "gui/Settings.h"

int main(int argc, char** argv) {
    kelpo::TApplication application(argc, argv);
    kelpo::SetApplicationTitle(QStringLiteral("Kelpo"));
    kelpo::OpenSettingsStore(QStringLiteral("Kelpo"), QStringLiteral("Kelpo"));
    kelpo::InstallMessageBoxHandler();
    kelpo::TFormFrontEnd FormFrontEnd;
    FormFrontEnd.show();
    const int exitCode = kelpo::TApplication::exec();
    kelpo::CloseSettingsStore();
    return exitCode;
}
