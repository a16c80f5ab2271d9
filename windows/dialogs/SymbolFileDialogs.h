#pragma once
// "Load Symbols..." and "Save Symbols...": the file dialogs and the question around
// importing a symbol file into an image and saving the user's names and comments.

#include <QStringList>
#include <string>
#include <vector>

class QWidget;

namespace kelpo {

class TAccess;

// The load dialog's filters: every format read (each told from the content, whatever the
// file's name), then all files, which is the one chosen at first.
QStringList SymbolFileFilters();

// Asks for a symbol file, starting in the folder of the image's file, and imports it into
// the image; the import's one message tells the user what came of it. False when the user
// cancelled.
bool LoadSymbolsInto(QWidget* owner, TAccess& image, const std::string& imageFileName);

// Imports the symbol files into the image in the order given, each telling the user what
// came of it as LoadSymbolsInto does; an I/O error is raised to the caller.
void ImportSymbolFiles(TAccess& image, const std::vector<std::string>& fileNames);

// Asks, when imported names show anywhere, whether they are saved too, then for the file
// (offering the image file's name with ".sym"), and writes it; the image's names are then
// saved. With withFound, the names the structure analysis found count as imported ones:
// asked about and saved with them, they read back as imported names. A failure to write
// raises EInOutError and leaves an older file as it was. False when the user cancelled.
bool SaveSymbolsOf(QWidget* owner, TAccess& image, const std::string& imageFileName,
                   bool withFound = false);

} // namespace kelpo
