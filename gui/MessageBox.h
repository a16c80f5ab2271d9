#pragma once
// The program's modal message box: captioned with the application title, the text and
// one OK button. The GUI routes ShowMessage here.

#include <string>

namespace kelpo {

// Shows the text modally and returns when the user pressed OK.
void ShowMessageBox(const std::string& text);

// Routes ShowMessage to ShowMessageBox for the rest of the program's run.
void InstallMessageBoxHandler();

} // namespace kelpo
