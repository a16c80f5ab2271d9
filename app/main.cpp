#include "app/Frontend.h"
#include "gui/Application.h"
#include "gui/MessageBox.h"

int main(int argc, char** argv) {
    kelpo::TApplication application(argc, argv);
    kelpo::SetApplicationTitle(QStringLiteral("Kelpo"));
    kelpo::InstallMessageBoxHandler();
    kelpo::TFormFrontEnd FormFrontEnd;
    FormFrontEnd.show();
    return kelpo::TApplication::exec();
}
