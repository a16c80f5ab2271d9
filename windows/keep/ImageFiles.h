#pragma once
// File -> Save Image As..., File -> Export Edits... and the disassembly window's File ->
// Export Assembly for GNU as...: the file
// chosen in the toolkit's save dialog, the loaded file itself written over only when the
// user says so, and every refusal and failure told in the program's message box.

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace kelpo {

class TAccess;
class TProgramStructure;

// The loaded file with every edited byte in its place, written to a file the user chooses.
// A save that cannot be exact (an edit where no file byte lies) says why before any file is
// chosen; a failed write says why and leaves the target as it was. True once written, and
// the image then notes its edits as saved.
bool SaveImageAsChosenFile(QWidget* parent, TAccess& image, const std::string& loadedFile);

// The edits as an IPS patch against the loaded file or as cheat codes, as the chosen file
// filter says. An export that cannot be exact says why and writes nothing. True once written.
bool ExportEditsToChosenFile(QWidget* parent, const TAccess& image, const std::string& loadedFile);

// The image as assembly for GNU as that rebuilds its bytes (kelpo-list --gas), written
// whole to a file the user chooses and then put in its place; the loaded file itself only
// when the user says so. A failed write says why and leaves the target as it was. True
// once written. shownStructure, asked once the file is chosen, may give a structure of the
// image as it is then, which is used as it stands; without one the export finds it.
bool ExportGasAssemblyToChosenFile(
    QWidget* parent, const TAccess& image, const std::string& loadedFile,
    const std::function<std::shared_ptr<const TProgramStructure>()>& shownStructure = {});

// Read Again: the image loads its file again; what the load tells, and an I/O error it
// raises, name the file, as a load from the main window does.
void ReadImageAgain(TAccess& image, const std::string& loadedFile);

} // namespace kelpo
