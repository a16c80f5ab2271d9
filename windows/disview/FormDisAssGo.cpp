// The disassembly window's Go menu: back and forward over the places jumped from, the find
// dialog and its next and previous hits, and the list of references to the current line.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "analysis/xrefs/TableReferences.h"
#include "base/hextext/HexText.h"
#include "base/runtime/Messages.h"
#include "gui/GoMenu.h"
#include "gui/Wiring.h"
#include "r3000/decoder/R3000.h"
#include "windows/dialogs/FormFind.h"
#include "windows/disview/FormDisAss.h"
#include "windows/disview/FormRefs.h"

namespace kelpo {

void TFormDis::CreateDisGoMenu() {
    CreateGoMenu();
    Go1->addSeparator();
    ReferencesToHere1 = AddMenuItem(Go1, "&References to Here", QKeySequence(Qt::Key_X));
    WireSignal(ReferencesToHere1, &QAction::triggered, this, &TFormDis::ReferencesToHere1Click);
    // Most windows look for instructions.
    Finding.Choice.Kind = TSearchKind::Instruction;
}

void TFormDis::ReferencesToHere1Click() {
    Client->setFocus();
    if (!Image) return;
    const TDecodingOptions options = Options;
    References.Update(*Image, options.Gte);
    std::vector<TReference> references = References.ReferencesTo(View.CurrentAddress);
    // With the structure shown, a jump table's entry leads to its target as a branch does.
    const TProgramStructure* structure = ShownStructure();
    if (structure)
        references = WithTableReferences(std::move(references), *structure, View.CurrentAddress);
    if (references.empty()) {
        ShowMessage("No references to " + HexText8(View.CurrentAddress) + ".");
        return;
    }
    auto* list = new TFormReferences(this);
    list->Fill(View.CurrentAddress, references, options, structure);
    list->show();
}

} // namespace kelpo
