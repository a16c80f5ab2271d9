#pragma once
// Choosing a file to write: the toolkit's own save dialog (which tests answer like any modal
// widget), run until the user cancels or names a file in a folder that exists.

#include <QStringList>
#include <string>

class QFileDialog;
class QWidget;

namespace kelpo {

// A save dialog owned by the parent, with the filters given. An existing file is chosen
// without a question: the caller asks where overwriting matters.
QFileDialog* MakeSaveDialog(QWidget* parent, const QStringList& filters);

// Runs the dialog until the user cancels (false) or chooses a file in a folder that exists:
// a name typed into a folder that is not there is refused, as the system's save dialogs
// refuse it, and the dialog is shown again. The name is in the file system's encoding.
bool ChooseFileToWrite(QFileDialog& dialog, std::string& fileName);

} // namespace kelpo
