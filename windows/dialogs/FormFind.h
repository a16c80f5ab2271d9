#pragma once
// The find dialog: the text to find and its kind (hexadecimal bytes in memory order, a
// 32-bit word as the word column shows it, text with or without regard to case, or a piece
// of an instruction line). Find reads the text into a pattern
// and refuses one it cannot read with the reason under the controls, leaving the dialog
// open; a pattern is never searched for unless it was read.

#include <QDialog>
#include <optional>
#include <string>

#include "analysis/search/FindState.h"
#include "analysis/search/SearchPattern.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelpo {

class TFormFind : public QDialog {
    Q_OBJECT
public:
    explicit TFormFind(QWidget* owner);

    // Set once Find read the text; the dialog is then closed.
    std::optional<TSearchPattern> Pattern;

    QLabel* Label1;
    QLineEdit* EditText;
    QGroupBox* GroupKind;
    QRadioButton* RadioBytes;
    QRadioButton* RadioText;
    QRadioButton* RadioInstruction;
    QRadioButton* RadioWord;
    // How the text is read for the kind chosen: the order of the bytes, the wildcards.
    QLabel* LabelHint;
    QCheckBox* CheckIgnoreCase;
    QPushButton* ButtonFind;
    // Find, but every hit listed; sets FindAll.
    QPushButton* ButtonFindAll;
    bool FindAll = false;
    QPushButton* ButtonCancel;
    // Why the text cannot be searched for; empty until Find refused one.
    QLabel* LabelProblem;

    void ShowChoice(const TFindChoice& choice);
    TFindChoice Choice() const;

    void ButtonFindClick();
    void ButtonFindAllClick();
    void ButtonCancelClick();
    // A kind was chosen: "Ignore case" concerns text only.
    void KindClick();
};

// Shows the dialog modally over the owner with the choice last made, and keeps the new one.
// The pattern to search for, or none when the user cancelled; all, when given, says
// whether Find All was chosen.
std::optional<TSearchPattern> AskFindPattern(QWidget* owner, TFindChoice& choice,
                                             bool* all = nullptr);

} // namespace kelpo
