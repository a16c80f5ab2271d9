/*
 * A framed one-line edit with a hidden problem label beneath it. Open fills it and shows it, and
 * Enter or Escape in the edit goes to EditAccept or EditCancel. EditAccept hands the text to
 * OnAssemble. A failed assembly shows its message and moves the caret to its column, while a good
 * one closes the field before OnWrite gets the word.
 */
#include "windows/disview/AssembleField.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

constexpr TColor ProblemColor = clRed;

} // namespace

TAssembleField::TAssembleField(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    Edit = new QLineEdit(this);
    Edit->setFont(MakeFontPixels("courier new", 13, fsRegular));
    layout->addWidget(Edit);
    Problem = new QLabel(this);
    SetTextColor(Problem, ProblemColor);
    Problem->hide();
    layout->addWidget(Problem);
    WireEvent(Edit, QEvent::KeyPress, this, &TAssembleField::EditKeyPress);
    // Hidden until Open places and shows it.
    hide();
}

void TAssembleField::Open(const QRect& place, const std::string& text) {
    Problem->clear();
    Problem->hide();
    Edit->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    Edit->selectAll();
    // The height comes from the size hint, so it fits however many rows are visible.
    setGeometry(place.x(), place.y(), place.width(), sizeHint().height());
    show();
    raise();
    Edit->setFocus();
}

void TAssembleField::EditAccept() {
    const QByteArray text = Edit->text().toLatin1();
    const TAssembly assembly = OnAssemble(std::string(text.constData(), text.size()));
    if (!assembly.Assembled()) {
        Problem->setText(QString::fromLatin1(assembly.Message().c_str()));
        Problem->show();
        // The label now shows, so the field grows to take it in.
        resize(width(), sizeHint().height());
        // The caret goes where the problem is.
        Edit->deselect();
        // Column counts from 1: column 5 puts the caret at position 4, before the fifth character.
        Edit->setCursorPosition(static_cast<int>(assembly.Column) - 1);
        return;
    }
    Close();
    OnWrite(assembly.Word);
}

void TAssembleField::EditCancel() {
    Close();
}

bool TAssembleField::EditKeyPress(QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditAccept();
        return true;
    case Qt::Key_Escape:
        EditCancel();
        return true;
    default:
        return false;
    }
}

void TAssembleField::Close() {
    hide();
    if (OnClose) OnClose();
}

} // namespace kelpo
