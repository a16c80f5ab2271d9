/*
 * Builds the Registers window of a running target as a two-column list filled from the shared
 * link's register file. The constructor fills it once, and each Changed signal from the link fills
 * it again. Window-wide key actions pass step, continue, pause and refresh to the same link, and
 * copy the selected rows to the clipboard. The window keeps the link through its own shared
 * pointer.
 */
#include "windows/live/FormRegisters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTreeWidget>

#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"
#include "windows/live/LiveLink.h"

namespace kelpo {

namespace {

constexpr std::string_view FormCaption = "Registers";
constexpr int FormWidth = 220;
// Tall enough for the 38 registers of the standard set.
constexpr int FormHeight = 720;
constexpr int NameColumnWidth = 70;
constexpr TColor ChangedColor = clRed;
const char* const ValueFace = "Courier New";
constexpr int ValuePoints = 10;

// Makes a keyed action that has no menu. The window is its parent and owns it, and the window's
// action list is what makes its key work.
QAction* AddKey(QWidget* window, const char* caption, const QKeySequence& keys) {
    auto* action = new QAction(QLatin1String(caption), window);
    action->setShortcut(keys);
    // The key fires only while this window is active, so the same keys in another window's menu
    // stay with that window.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

} // namespace

TFormRegisters::TFormRegisters(QWidget* owner, std::shared_ptr<TLiveLink> link)
    : QMainWindow(owner, Qt::Window), Link(std::move(link)) {
    setWindowTitle(Latin1(FormCaption) + QStringLiteral(" - ") +
                   Latin1(Link->Image()->Name()));
    setFont(WindowFont());
    List1 = new QTreeWidget(this);
    List1->setColumnCount(2);
    List1->setHeaderLabels({QStringLiteral("Register"), QStringLiteral("Value")});
    List1->setRootIsDecorated(false);
    List1->setUniformRowHeights(true);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setColumnWidth(0, NameColumnWidth);
    QFont values{QLatin1String(ValueFace)};
    values.setPointSize(ValuePoints);
    values.setStyleHint(QFont::TypeWriter);
    List1->setFont(values);
    setCentralWidget(List1);
    resize(FormWidth, FormHeight);

    Step1 = AddKey(this, "Step", QKeySequence(Qt::Key_F7));
    Continue1 = AddKey(this, "Continue", QKeySequence(Qt::Key_F9));
    Pause1 = AddKey(this, "Pause", QKeySequence(Qt::SHIFT | Qt::Key_F9));
    Refresh1 = AddKey(this, "Refresh", QKeySequence(Qt::Key_F5));
    Copy1 = AddKey(this, "Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    WireSignal(Step1, &QAction::triggered, this, &TFormRegisters::Step1Click);
    WireSignal(Continue1, &QAction::triggered, this, &TFormRegisters::Continue1Click);
    WireSignal(Pause1, &QAction::triggered, this, &TFormRegisters::Pause1Click);
    WireSignal(Refresh1, &QAction::triggered, this, &TFormRegisters::Refresh1Click);
    WireSignal(Copy1, &QAction::triggered, this, &TFormRegisters::Copy1Click);
    AddCloseOnEscape(*this);
    // The FormRefresh call below fills the rows once before any notice arrives.
    WireSignal(Link.get(), &TLiveLink::Changed, this, &TFormRegisters::FormRefresh);
    FormRefresh();
}

TFormRegisters::~TFormRegisters() = default;

// Rows are matched by position: extra items are deleted from the end, missing ones are appended,
// and the others are overwritten. For example, 40 items shown for 38 registers lose the last two,
// and 36 items gain two.
void TFormRegisters::FormRefresh() {
    const std::vector<live::TRegisterRow> rows = Link->Registers().Rows();
    // Rows are kept and their texts replaced, so that the selection and the scroll stay.
    while (List1->topLevelItemCount() > static_cast<int>(rows.size()))
        delete List1->takeTopLevelItem(List1->topLevelItemCount() - 1);
    const QColor changed = ToQColor(ChangedColor);
    // Unchanged rows get the palette's text colour back, so a row drawn red at one stop turns
    // plain at the next.
    const QColor plain = List1->palette().color(QPalette::Text);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = List1->topLevelItem(static_cast<int>(i));
        if (!item) item = new QTreeWidgetItem(List1);
        item->setText(0, Latin1(rows[i].Name));
        item->setText(1, Latin1(rows[i].Value));
        item->setForeground(1, rows[i].Changed ? changed : plain);
        item->setForeground(0, rows[i].Changed ? changed : plain);
    }
}

// Rows are written in list order, not in the order they were selected. The result is empty when
// nothing is selected, and Copy1Click then leaves the clipboard as it was.
std::string TFormRegisters::CopiedText() const {
    std::string text;
    for (int i = 0; i < List1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = List1->topLevelItem(i);
        if (!item->isSelected()) continue;
        text += item->text(0).toStdString();
        text += ' ';
        text += item->text(1).toStdString();
        text += '\n';
    }
    return text;
}

void TFormRegisters::Step1Click() {
    Link->Step();
}

void TFormRegisters::Continue1Click() {
    Link->Continue();
}

void TFormRegisters::Pause1Click() {
    Link->Pause();
}

void TFormRegisters::Refresh1Click() {
    // The span is empty because this window shows no memory bytes to read first.
    Link->Refresh({});
}

void TFormRegisters::Copy1Click() {
    const std::string text = CopiedText();
    if (!text.empty()) QApplication::clipboard()->setText(Latin1(text));
}

} // namespace kelpo
