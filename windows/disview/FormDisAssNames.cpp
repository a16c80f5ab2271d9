// The disassembly window's names: symbol files loaded (from the menu or dropped) and saved, and the
// user's own name and comment of the current line.

#include <QApplication>
#include <QDropEvent>
#include <QTableView>

#include "base/hextext/HexText.h"
#include "gui/FileDrops.h"
#include "gui/PaintSurface.h"
#include "image/kinds/EffectiveNames.h"
#include "windows/dialogs/FormEnterText.h"
#include "windows/dialogs/SymbolFileDialogs.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FormSymTab.h"

namespace kelpo {

bool TFormDis::FormKeyPress(char key) {
    switch (key) {
    case 'N':
    case 'n':
        NameCurrentLine();
        return true;
    case ';':
        CommentCurrentLine();
        return true;
    case 'A':
    case 'a':
        Assemble1Click();
        return true;
    default:
        return false;
    }
}

void TFormDis::NameCurrentLine() {
    if (!Image) return;
    const std::uint32_t address = View.CurrentAddress;
    // The name shown there, to be kept, changed or (emptied) dropped.
    const std::string shown(EffectiveName(*Image, address, Options.Structure));
    const std::optional<std::string> name = EnterText(
        this, {"Name", "Name for " + HexText8(address) + " (empty: no name of yours):", shown,
               "This name cannot be used", [address](const std::string& text) {
                   return text.empty() ? std::string() : UserNameProblem(address, text);
               }});
    Client->setFocus();
    // An imported or header name left as it was stays that; it does not become the user's.
    if (!name || (*name == shown && !Image->UserNames.Name(address))) return;
    (void)Image->UserNames.SetName(address, *name);
    RedrawNames();
}

void TFormDis::CommentCurrentLine() {
    if (!Image) return;
    const std::uint32_t address = View.CurrentAddress;
    const std::optional<std::string> comment =
        EnterText(this, {"Comment", "Comment for " + HexText8(address) + " (empty: none):",
                         std::string(CommentAt(*Image, address)), "This comment cannot be used",
                         [](const std::string& text) { return CommentProblem(text); }});
    Client->setFocus();
    if (!comment) return;
    (void)Image->UserNames.SetComment(address, *comment);
    RedrawNames();
}

void TFormDis::LoadSymbols1Click() {
    if (!Image) return;
    if (LoadSymbolsInto(this, *Image, FileName)) RedrawNames();
}

bool TFormDis::FormDragEnter(QDragEnterEvent& event) {
    if (Image)
        AcceptFileDrag(event);
    else
        event.ignore();
    return true;
}

bool TFormDis::FormDragDrop(QDropEvent& event) {
    const std::vector<std::string> files = DroppedFiles(event);
    if (!Image || files.empty()) return true;
    ImportSymbolFiles(*Image, files);
    RedrawNames();
    return true;
}

void TFormDis::SaveSymbols1Click() {
    if (Image) SaveSymbolsOf(this, *Image, FileName, Options.Structure);
}

void TFormDis::RedrawNames() {
    FormPaint();
    // The others paint what they show now when the window system next lets them; only
    // their views, whose paints draw them again, are asked.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible()) continue;
        if (auto* view = qobject_cast<TFormDis*>(window))
            view->Shape1->update();
        else if (auto* table = qobject_cast<TFormSymbolTable*>(window))
            table->Rows->viewport()->update();
    }
}

} // namespace kelpo
