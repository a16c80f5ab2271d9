#pragma once
// Answers to the dialogs both kinds of window open, given as a user gives them: text typed
// into the field, the kind clicked, the button pressed. For a TModalScript.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>

#include "support/ModalScript.h"
#include "windows/dialogs/FormEntA.h"
#include "windows/dialogs/FormFind.h"

namespace kelpo::testing {

// The find dialog: the text, the kind, "Ignore case" as given, then Find; a text refused
// leaves the dialog open, its reason in problem, and Cancel closes it.
inline TModalScript::TAnswer FindAnswer(const QString& text, QRadioButton* TFormFind::*kind,
                                        bool ignoreCase = false, QString* problem = nullptr) {
    return [=](QWidget& modal) {
        auto* dialog = qobject_cast<TFormFind*>(&modal);
        if (!dialog) return modal.close(), void();
        dialog->EditText->selectAll();
        QTest::keyClicks(dialog->EditText, text);
        QTest::mouseClick(dialog->*kind, Qt::LeftButton, {}, QPoint(5, 9));
        if (dialog->CheckIgnoreCase->isChecked() != ignoreCase)
            QTest::mouseClick(dialog->CheckIgnoreCase, Qt::LeftButton, {}, QPoint(5, 9));
        QTest::mouseClick(dialog->ButtonFind, Qt::LeftButton);
        if (!dialog->isVisible()) return;
        if (problem) *problem = dialog->LabelProblem->text();
        QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
    };
}

// The enter-address dialog: the text typed over what it showed, then OK.
inline TModalScript::TAnswer AddressAnswer(const QString& text) {
    return [=](QWidget& modal) {
        auto* dialog = qobject_cast<TFormEnterAddress*>(&modal);
        if (!dialog) return modal.close(), void();
        dialog->EditAddress->selectAll();
        QTest::keyClicks(dialog->EditAddress, text);
        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
    };
}

} // namespace kelpo::testing
