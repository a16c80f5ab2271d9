/*
 * Lets the user type a search pattern and choose how it is read: as bytes, a word, text or an
 * instruction. AskFindPattern fills the dialog with the last choice, runs it modally and, on
 * success, writes the new choice back and reports whether Find All was pressed. Find reads the
 * pattern with ReadSearchPattern; a refused text keeps the dialog open, with the reason shown in
 * red under the controls. Pattern is the state they share: it is set only by a successful read and
 * reset on refusal or Cancel, and AskFindPattern treats its absence as cancelled. KindClick keeps
 * the hint and the ignore-case box in step with the chosen kind.
 */
#include "windows/dialogs/FormFind.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

constexpr QRect FormBounds(320, 200, 368, 262);
// Long enough for any pattern worth typing; a pattern longer than the image finds nothing.
constexpr int MaxTextLength = 1024;
constexpr TColor ProblemColor = clRed;

QRadioButton* MakeRadio(QWidget* parent, const QRect& bounds, const char* caption) {
    auto* radio = new QRadioButton(Latin1(caption), parent);
    radio->setGeometry(bounds);
    return radio;
}

// The first character that is not one byte of Latin-1, the program's texts' character set,
// and its column; a search can only look for bytes.
std::string WideCharacterProblem(const QString& text) {
    // Columns count from one: in "ab€" the third character is reported at column 3.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() > 0xFF)
            return QStringLiteral("\"%1\" at column %2 is not a character of one byte.")
                .arg(text.at(i))
                .arg(i + 1)
                .toStdString();
    return {};
}

// Beside the field: how the text is read for each kind.
const char* KindHint(TSearchKind kind) {
    switch (kind) {
    case TSearchKind::Bytes:
        return "Bytes in memory order, lowest address first: E8 FF BD 27; ?? for any byte.";
    case TSearchKind::Word:
        return "As the word column shows it: 27BDFFE8, found at any byte; ? for any digit.";
    case TSearchKind::Text:
        return "The characters as they are, one byte each.";
    case TSearchKind::Instruction:
        return "A piece of an instruction line, in any case: jal 0x80012340.";
    }
    // Reached only for a value outside the four kinds, which then shows no hint.
    return "";
}

} // namespace

TFormFind::TFormFind(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Find"));
    setFont(WindowFont());
    setGeometry(ClientBounds(FormBounds));

    Label1 = MakeLabel(this, {12, 14, 80, 13}, "Find:");
    EditText = new QLineEdit(this);
    EditText->setGeometry(96, 10, 256, 24);
    EditText->setMaxLength(MaxTextLength);

    LabelHint = MakeLabel(this, {96, 36, 256, 30}, "", Qt::AlignLeft | Qt::AlignTop);
    LabelHint->setWordWrap(true);

    GroupKind = MakeGroupBox(this, {12, 70, 200, 116});
    GroupKind->setTitle(QStringLiteral("Kind"));
    RadioBytes = MakeRadio(GroupKind, {10, 20, 180, 18}, "&Hexadecimal bytes");
    RadioWord = MakeRadio(GroupKind, {10, 44, 180, 18}, "32-bit &word");
    RadioText = MakeRadio(GroupKind, {10, 68, 180, 18}, "&Text");
    RadioInstruction = MakeRadio(GroupKind, {10, 92, 180, 18}, "&Instruction");
    // Every kind button refreshes the hint, the ignore-case box and the problem label.
    for (QRadioButton* radio : {RadioBytes, RadioWord, RadioText, RadioInstruction})
        WireSignal(radio, &QRadioButton::clicked, this, &TFormFind::KindClick);
    CheckIgnoreCase = new QCheckBox(QStringLiteral("Ignore &case"), this);
    CheckIgnoreCase->setGeometry(224, 162, 128, 18);

    ButtonFind = MakeButton(this, {224, 76, 57, 25}, "Find", TTabStop::Yes);
    ButtonFind->setDefault(true);
    WireSignal(ButtonFind, &QPushButton::clicked, this, &TFormFind::ButtonFindClick);
    ButtonCancel = MakeButton(this, {295, 76, 57, 25}, "Cancel", TTabStop::Yes);
    ButtonFindAll = MakeButton(this, {224, 108, 128, 25}, "Find &All", TTabStop::Yes);
    WireSignal(ButtonFindAll, &QPushButton::clicked, this, &TFormFind::ButtonFindAllClick);
    WireSignal(ButtonCancel, &QPushButton::clicked, this, &TFormFind::ButtonCancelClick);

    LabelProblem = MakeLabel(this, {12, 194, 340, 40}, "", Qt::AlignLeft | Qt::AlignTop);
    LabelProblem->setWordWrap(true);
    SetTextColor(LabelProblem, ProblemColor);

    // Bytes is checked and KindClick run here so that the hint and the checkbox agree with a kind
    // even before ShowChoice sets one.
    RadioBytes->setChecked(true);
    KindClick();
    EditText->setFocus();
    PlaceOverOwner(*this);
}

void TFormFind::ShowChoice(const TFindChoice& choice) {
    EditText->setText(Latin1(choice.Text));
    EditText->selectAll();
    switch (choice.Kind) {
    case TSearchKind::Bytes:
        RadioBytes->setChecked(true);
        break;
    case TSearchKind::Text:
        RadioText->setChecked(true);
        break;
    case TSearchKind::Instruction:
        RadioInstruction->setChecked(true);
        break;
    case TSearchKind::Word:
        RadioWord->setChecked(true);
        break;
    }
    CheckIgnoreCase->setChecked(choice.IgnoreCase);
    // Run after the kind is set, so the hint and the ignore-case box match the restored kind, and
    // any old problem text is cleared.
    KindClick();
}

TFindChoice TFormFind::Choice() const {
    TFindChoice choice;
    // Bytes is taken when none of the other three buttons is checked.
    choice.Kind = RadioText->isChecked()          ? TSearchKind::Text
                  : RadioInstruction->isChecked() ? TSearchKind::Instruction
                  : RadioWord->isChecked()        ? TSearchKind::Word
                                                  : TSearchKind::Bytes;
    // toLatin1 replaces a character above 0xFF. ButtonFindClick therefore tests the edit's own
    // text first, so a replaced character is never read as part of a pattern.
    choice.Text = EditText->text().toLatin1().toStdString();
    choice.IgnoreCase = CheckIgnoreCase->isChecked();
    return choice;
}

void TFormFind::ButtonFindClick() {
    const TFindChoice choice = Choice();
    // The test runs on the QString in the box, not on choice.Text, which has already lost the wide
    // characters.
    std::string problem = WideCharacterProblem(EditText->text());
    if (problem.empty()) {
        TPatternReading read = ReadSearchPattern(choice.Kind, choice.Text, choice.IgnoreCase);
        problem = std::move(read.Problem);
        Pattern = std::move(read.Pattern);
    }
    if (!problem.empty()) {
        // Refused: the dialog stays, with the reason, for the text to be mended.
        Pattern.reset();
        LabelProblem->setText(Latin1(problem));
        EditText->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void TFormFind::ButtonFindAllClick() {
    // Set before the shared Find path, because that path closes the dialog on success and the flag
    // must already hold when exec returns.
    FindAll = true;
    ButtonFindClick();
    // A refused pattern leaves the dialog open, so the flag is cleared. A later plain Find then
    // does not report Find All.
    if (!Pattern) FindAll = false;
}

void TFormFind::ButtonCancelClick() {
    Pattern.reset();
    done(QDialog::Rejected);
}

void TFormFind::KindClick() {
    CheckIgnoreCase->setEnabled(RadioText->isChecked());
    LabelProblem->clear();
    LabelHint->setText(Latin1(KindHint(Choice().Kind)));
}

std::optional<TSearchPattern> AskFindPattern(QWidget* owner, TFindChoice& choice, bool* all) {
    TFormFind dialog(owner);
    dialog.ShowChoice(choice);
    dialog.exec();
    // Esc closes the dialog without ButtonCancelClick, but Pattern is still none then, because
    // only a successful read sets it.
    if (!dialog.Pattern) return std::nullopt;
    // The caller's choice changes only on success, so a cancelled search keeps the previous text
    // and kind.
    choice = dialog.Choice();
    // The all pointer may be null when the caller does not ask about Find All.
    if (all) *all = dialog.FindAll;
    return dialog.Pattern;
}

} // namespace kelpo
