// kelpo: the main window, and with a FILE on the command line that file loaded and a
// disassembly window open over it. The command line is read before the toolkit starts, so
// that --help, --version and bad arguments need no display.

#include <cstdio>
#include <string>
#include <vector>

#include "app/Frontend.h"
#include "app/Version.h"
#include "app/cmdline/KelpoArguments.h"
#include "gui/Application.h"
#include "gui/MessageBox.h"
#include "gui/Settings.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The names the per-user settings store is kept under.
const char* const Organisation = "Kelpo";
const char* const Application = "Kelpo";

int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? ExitDone : ExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kelpo;
    TKelpoArguments arguments;
    try {
        arguments = ParseKelpoArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const TKelpoUsageError& error) {
        std::fprintf(stderr, "kelpo: %s\n%sTry 'kelpo --help' for more information.\n",
                     error.Text.c_str(), KelpoUsage);
        return ExitUsage;
    }
    if (arguments.Version) return Print(std::string("kelpo ") + KelpoVersion + "\n");
    if (arguments.Help) return Print(std::string(KelpoUsage) + "\n" + KelpoHelp);

    // Takes the toolkit's own options out of the arguments; the rest were read above.
    TApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("Kelpo"));
    const QString organisation = QLatin1String(Organisation);
    const QString applicationName = QLatin1String(Application);
    if (arguments.ResetSettings) {
        QString problem;
        if (!ResetSettingsStore(organisation, applicationName, problem))
            std::fprintf(stderr, "kelpo: %s\n", qPrintable(problem));
    }
    OpenSettingsStore(organisation, applicationName);
    InstallMessageBoxHandler();
    TFormFrontEnd FormFrontEnd;
    FormFrontEnd.show();
    FormFrontEnd.StartWith(arguments);
    const int exitCode = TApplication::exec();
    CloseSettingsStore();
    return exitCode;
}
