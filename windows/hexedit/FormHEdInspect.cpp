// The hex editor's View menu and its data inspector: the bytes at the cursor as values,
// a value typed there written back, and the word as an address followed in a disassembly
// window.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

#include "gui/Beep.h"
#include "gui/Wiring.h"
#include "image/kinds/EditAction.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/DataInspectorPanel.h"
#include "windows/hexedit/FormHEd.h"

namespace kelpo {

void TFormHexEdit::CreateViewMenu() {
    View1 = new QMenu(QStringLiteral("&View"), this);
    // Between Edit and Go, as in the disassembly window.
    menuBar()->insertMenu(Go1->menuAction(), View1);
    DataInspector1 = View1->addAction(QStringLiteral("Data &Inspector"));
    DataInspector1->setCheckable(true);
    DataInspector1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    WireSignal(DataInspector1, &QAction::triggered, this, &TFormHexEdit::DataInspector1Click);
}

void TFormHexEdit::DataInspector1Click() {
    if (!Inspector) {
        Inspector = new TDataInspectorPanel(this);
        addDockWidget(Qt::RightDockWidgetArea, Inspector);
        Inspector->hide();
        Inspector->OnWrite = [this](std::uint32_t address, std::span<const std::uint8_t> bytes) {
            InspectorWrite(address, bytes);
        };
        Inspector->OnFollow = [this](std::uint32_t address) { InspectorFollow(address); };
        WireEvent(Inspector, QEvent::Close, this, &TFormHexEdit::InspectorClose);
    }
    const bool show = DataInspector1->isChecked();
    if (show == Inspector->isVisible()) return;
    // The window grows by the panel, so that the grid keeps its designed size.
    const int panelWidth = Inspector->sizeHint().width();
    Inspector->setVisible(show);
    resize(width() + (show ? panelWidth : -panelWidth), height());
    if (show) ShowInspector();
}

void TFormHexEdit::InspectorClose(QCloseEvent& /*event*/) {
    // The panel's own close button: the item unchecked and the window as narrow as before.
    DataInspector1->setChecked(false);
    resize(width() - Inspector->width(), height());
}

void TFormHexEdit::ShowInspector() {
    if (Inspector && Image) Inspector->ShowAt(*Image, Cursor.CurrentAddress, false);
}

void TFormHexEdit::InspectorWrite(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    if (!Image) return;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (Image->OutOfRange(address + static_cast<std::uint32_t>(k))) {
            Beep();
            return;
        }
    }
    EditBytes(*Image, address, bytes);
    ShowInspector();
}

void TFormHexEdit::InspectorFollow(std::uint32_t address) {
    if (!Image) return;
    // The disassembly window over the same image that was active last, else a new one.
    TFormDis* shown = nullptr;
    if (parentWidget()) {
        for (TFormDis* window : parentWidget()->findChildren<TFormDis*>()) {
            if (window->Image != Image || !window->isVisible()) continue;
            if (!shown || window == QApplication::activeWindow()) shown = window;
        }
    }
    if (!shown) {
        shown = new TFormDis(parentWidget());
        shown->Image = Image;
        shown->FileName = FileName;
        shown->OnCloseQuery = OnCloseQuery;
        shown->show();
    }
    shown->raise();
    shown->activateWindow();
    shown->GoTo(address);
}

} // namespace kelpo
