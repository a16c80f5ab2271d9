/*
 * Adds the controls of a running target to an existing disassembly or hex window. Each face is a
 * child object of its window, so it is deleted with it. The disassembly face builds the Debug menu
 * and the Go item, gives the window a function that reports each line's marks, and answers the
 * link's Changed and Stopped signals. Before a refresh or a step, it tells the image which bytes
 * the view shows so those are read first. The hex face adds only a Refresh that asks for the
 * grid's visible bytes.
 */
#include "windows/live/LiveFaces.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "gui/Beep.h"
#include "gui/GoMenu.h"
#include "gui/Wiring.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"
#include "windows/live/FormRegisters.h"
#include "windows/live/LiveLink.h"

namespace kelpo {

namespace {

const char* const RefreshCaption = "Refresh";

// The file's own items that a running target has no use for.
void AdaptFileItems(QAction* exportEdits, QPushButton* readAgain) {
    // Export Edits is hidden, and the Read Again button keeps its slot but is captioned Refresh.
    exportEdits->setVisible(false);
    readAgain->setText(QLatin1String(RefreshCaption));
}

} // namespace

TDisLiveFace::TDisLiveFace(TFormDis* window, std::shared_ptr<TLiveLink> link)
    : QObject(window), Window(window), Link(std::move(link)) {
    AdaptFileItems(Window->ExportEdits1, Window->ButtonReRead);

    Window->Go1->addSeparator();
    ProgramCounter1 = AddMenuItem(Window->Go1, "Program &Counter", QKeySequence(Qt::Key_P));
    WireSignal(ProgramCounter1, &QAction::triggered, this, &TDisLiveFace::ProgramCounter1Click);

    // Before the View menu, as debuggers place it.
    Debug1 = new QMenu(QStringLiteral("&Debug"), Window->menuBar());
    Window->menuBar()->addMenu(Debug1);
    Refresh1 = AddMenuItem(Debug1, "&Refresh", QKeySequence(Qt::Key_F5));
    Debug1->addSeparator();
    Pause1 = AddMenuItem(Debug1, "&Pause", QKeySequence(Qt::SHIFT | Qt::Key_F9));
    Continue1 = AddMenuItem(Debug1, "&Continue", QKeySequence(Qt::Key_F9));
    Step1 = AddMenuItem(Debug1, "&Step", QKeySequence(Qt::Key_F7));
    ToggleBreakpoint1 = AddMenuItem(Debug1, "Toggle &Breakpoint", QKeySequence(Qt::Key_F2));
    Debug1->addSeparator();
    Registers1 = AddMenuItem(Debug1, "Re&gisters...", QKeySequence(Qt::SHIFT | Qt::Key_R));
    Reconnect1 = AddMenuItem(Debug1, "Reco&nnect", QKeySequence());
    // Reconnect's enabled state is set again each time the menu opens, not kept in step with the
    // connection.
    WireSignal(Debug1, &QMenu::aboutToShow, this, &TDisLiveFace::Debug1Popup);
    WireSignal(Refresh1, &QAction::triggered, this, &TDisLiveFace::Refresh1Click);
    WireSignal(Pause1, &QAction::triggered, this, &TDisLiveFace::Pause1Click);
    WireSignal(Continue1, &QAction::triggered, this, &TDisLiveFace::Continue1Click);
    WireSignal(Step1, &QAction::triggered, this, &TDisLiveFace::Step1Click);
    WireSignal(ToggleBreakpoint1, &QAction::triggered, this,
               &TDisLiveFace::ToggleBreakpoint1Click);
    WireSignal(Registers1, &QAction::triggered, this, &TDisLiveFace::Registers1Click);
    WireSignal(Reconnect1, &QAction::triggered, this, &TDisLiveFace::Reconnect1Click);
    // The Read Again button refreshes through the image's load; the bytes shown come first.
    WireSignal(Window->ButtonReRead, &QPushButton::pressed, this, &TDisLiveFace::NoteShownLines);

    // The lambda holds a plain pointer. The face's shared pointer keeps the link alive, and the
    // face lives as long as the window that stores the function.
    const TLiveLink* shared = Link.get();
    Window->LineMarks = [shared](std::uint32_t line) { return shared->MarkOf(line); };
    WireSignal(Link.get(), &TLiveLink::Changed, this, &TDisLiveFace::LinkChanged);
    WireSignal(Link.get(), &TLiveLink::Stopped, this, &TDisLiveFace::LinkStopped);
}

// Goes with its window, whose marks go with it.
TDisLiveFace::~TDisLiveFace() = default;

// Null once the Registers window has been closed, because it deletes itself on close and the
// QPointer clears.
TFormRegisters* TDisLiveFace::RegistersWindow() const {
    return Registers;
}

void TDisLiveFace::Debug1Popup() {
    // The run's items stay enabled, so that their keys never go stale between two looks at
    // the menu: one that does not fit the target's state says so (Step while it runs) or
    // does nothing (Pause while it stands).
    Reconnect1->setEnabled(!Link->Connected());
}

// One disassembly line is one four-byte word, so the span covers LineCount words from the view's
// top. For example, 30 lines ask for 120 bytes first.
void TDisLiveFace::NoteShownLines() {
    Link->Image()->AskFirst(
        {disview::TopAddress(Window->View.CurrentAddress, Window->View.LineCount),
         static_cast<std::uint32_t>(Window->View.LineCount) * 4});
}

void TDisLiveFace::Refresh1Click() {
    NoteShownLines();
    Link->Image()->Load();
}

void TDisLiveFace::Pause1Click() {
    Link->Pause();
}

void TDisLiveFace::Continue1Click() {
    Link->Continue();
}

// Notes the shown lines first, so the refresh that follows the stop reads them before the rest.
void TDisLiveFace::Step1Click() {
    NoteShownLines();
    Link->Step();
}

// The link rounds the address down to its word, so toggling on any line of that word hits the same
// breakpoint.
void TDisLiveFace::ToggleBreakpoint1Click() {
    Link->ToggleBreakpoint(Window->View.CurrentAddress);
}

// Only one Registers window is open per face. A second click raises the open one, and a new one is
// made only after the old one was closed and deleted.
void TDisLiveFace::Registers1Click() {
    if (!Registers) {
        Registers = new TFormRegisters(Window, Link);
        Registers->setAttribute(Qt::WA_DeleteOnClose);
    }
    Registers->show();
    Registers->raise();
    Registers->activateWindow();
}

// Same as Refresh, because the image's load connects again after a lost connection.
void TDisLiveFace::Reconnect1Click() {
    Refresh1Click();
}

// Beeps while no registers are known yet, since there is then no PC.
void TDisLiveFace::ProgramCounter1Click() {
    const std::optional<std::uint32_t> pc = Link->Pc();
    if (!pc) return Beep();
    Window->GoTo(*pc);
}

// Hidden windows are not painted; they draw the current marks when shown.
void TDisLiveFace::LinkChanged() {
    if (Window->isVisible()) Window->FormPaint();
}

void TDisLiveFace::LinkStopped() {
    // The stop's own refresh follows at once: the PC's lines are read first.
    const std::optional<std::uint32_t> pc = Link->Pc();
    // Goes to the PC only when it has moved off the current line and lies in the image's range.
    // Otherwise the window just repaints its marks. NoteShownLines runs after GoTo, so the noted
    // lines are the ones around the new position.
    if (pc && *pc != Window->View.CurrentAddress && !Window->Image->OutOfRange(*pc))
        Window->GoTo(*pc);
    else if (Window->isVisible())
        Window->FormPaint();
    NoteShownLines();
}

THexLiveFace::THexLiveFace(TFormHexEdit* window, std::shared_ptr<TLiveLink> link)
    : QObject(window), Window(window), Link(std::move(link)) {
    AdaptFileItems(Window->ExportEdits1, Window->ButtonReRead);
    Window->File1->addSeparator();
    Refresh1 = AddMenuItem(Window->File1, "&Refresh", QKeySequence(Qt::Key_F5));
    WireSignal(Refresh1, &QAction::triggered, this, &THexLiveFace::Refresh1Click);
}

THexLiveFace::~THexLiveFace() = default;

void THexLiveFace::Refresh1Click() {
    // Asks first for every byte of the visible grid, from its top address through all rows and
    // columns.
    Link->Refresh({Window->Cursor.TopAddress, hexgrid::GridRows * hexgrid::GridColumns});
}

} // namespace kelpo
