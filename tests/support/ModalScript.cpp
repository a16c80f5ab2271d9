/*
 * Answers modal widgets by polling on a timer: each tick looks for the visible active modal widget
 * and hands it to the next scripted answer, or records its class and closes it once the answers
 * run out. The factory functions build answers that check the widget's type, note what the test
 * asked to capture and then close the widget by a key press or a click. A widget of the wrong type
 * is warned about and closed, so the script still moves on.
 */
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace kelpo::testing {

TModalScript::TModalScript(std::vector<TAnswer> answers) : Answers(std::move(answers)) {
    // The timer runs from construction, so every modal widget shown while the object lives is
    // answered, including those shown inside a nested event loop.
    connect(&Timer, &QTimer::timeout, this, [this] { Tick(); });
    Timer.start(5);
}

TModalScript::~TModalScript() = default;

void TModalScript::Then(TAnswer answer) {
    Answers.push_back(std::move(answer));
}

void TModalScript::Tick() {
    // An answer may open a nested loop (a message box); it must not be answered twice.
    if (Answering) return;
    QWidget* modal = QApplication::activeModalWidget();
    // A modal widget that is not yet visible is left for a later tick.
    if (!modal || !modal->isVisible()) return;
    Answering = true;
    if (Next < Answers.size()) {
        // Taken before it runs: the answer may bring up the next modal widget itself.
        TAnswer answer = Answers[Next++];
        answer(*modal);
    } else {
        Unexpected << QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    }
    Answering = false;
}

TModalScript::TAnswer ChooseFile(const QString& path, QStringList* filters,
                                 QString* selectedFilter) {
    // Captures the path and the two pointers by value; whatever the pointers point at must outlive
    // the answer's run.
    return [=](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (!dialog) {
            qWarning("a file dialog was expected, not %s", modal.metaObject()->className());
            modal.close();
            return;
        }
        if (filters) *filters = dialog->nameFilters();
        if (selectedFilter) *selectedFilter = dialog->selectedNameFilter();
        const QFileInfo file(path);
        dialog->setDirectory(file.absolutePath());
        // The name field is found by object name only; if no field has that name the dialog is
        // rejected, so the step sees a cancel.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            qWarning("a file dialog without a name field");
            dialog->reject();
            return;
        }
        // Set rather than typed: typing would leave the name completer's popup open.
        edit->setFocus();
        edit->setText(file.fileName());
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

TModalScript::TAnswer CancelFileDialog() {
    // Escape closes whatever modal widget comes, not only a file dialog.
    return [](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); };
}

TModalScript::TAnswer PressButton(const QString& button, QString* text) {
    return [=](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box) {
            qWarning("a message box was expected, not %s", modal.metaObject()->className());
            modal.close();
            return;
        }
        if (text) *text = box->text();
        // The label must match exactly, so a label with a mnemonic ampersand must be given with
        // it.
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return;
            }
        qWarning("the message box has no button %s", qPrintable(button));
        box->close();
    };
}

} // namespace kelpo::testing
