/*
 * Answers modal widgets from a timer that fires every 5 ms. Because it belongs to this thread, it
 * also fires inside a modal widget's own nested loop. Press, Save and CancelSave each queue a
 * closure that answers only the kind of widget it expects and returns whether it did. Tick offers
 * the active modal widget to the front closure: a true result pops it, and anything else is
 * recorded in Unexpected and closed. Shown and Filters grow only inside the closures, one entry
 * per widget answered.
 */
#include "support/AnswerQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace kelpo::testing {

TAnswerQueue::TAnswerQueue() {
    QObject::connect(&Timer, &QTimer::timeout, this, [this] { Tick(); });
    Timer.start(5);
}

TAnswerQueue::~TAnswerQueue() = default;

void TAnswerQueue::Press(const QString& button) {
    Answers.push_back([this, button](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box) return false;
        for (QAbstractButton* candidate : box->buttons()) {
            // Captions carry '&' for their mnemonic, so "&Yes" compares equal to "Yes".
            if (candidate->text().remove(QLatin1Char('&')) != button) continue;
            Shown.push_back(box->text());
            QTest::mouseClick(candidate, Qt::LeftButton);
            return true;
        }
        // No button with that caption: Tick closes the box as unexpected, and this answer stays at
        // the front for the next widget.
        return false;
    });
}

void TAnswerQueue::Save(const QString& folder, const QString& name, const QString& filter) {
    Answers.push_back([this, folder, name, filter](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (!dialog || !dialog->isVisible()) return false;
        Shown.push_back(dialog->windowTitle());
        Filters.push_back(dialog->nameFilters());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // Without either child the answer fails, and Tick records and closes the dialog even
        // though its caption is already in Shown.
        if (!edit || !types) return false;
        if (!filter.isEmpty()) {
            const int wanted = types->findText(filter);
            // A filter the combo box does not list fails the answer rather than saving with
            // another type.
            if (wanted < 0) return false;
            // Stepped to with the arrow keys, as the combo box reports a user's choice.
            types->setFocus();
            while (types->currentIndex() < wanted)
                QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > wanted)
                QTest::keyClick(types, Qt::Key_Up);
        }
        // The folder is set before the name, so the name is taken relative to it when Return
        // accepts the dialog.
        dialog->setDirectory(folder);
        // Set rather than typed: typing would leave the name completer's popup open.
        edit->setFocus();
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    });
}

void TAnswerQueue::CancelSave() {
    Answers.push_back([this](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (!dialog || !dialog->isVisible()) return false;
        Shown.push_back(dialog->windowTitle());
        Filters.push_back(dialog->nameFilters());
        // Escape rejects the dialog, so its loop ends with no file chosen.
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });
}

void TAnswerQueue::Tick() {
    // An answer may start a loop of its own (a box after a dialog); answer one at a time.
    if (Answering) return;
    QWidget* modal = QApplication::activeModalWidget();
    // No modal widget, or one not yet shown: wait for a later tick.
    if (!modal || !modal->isVisible()) return;
    Answering = true;
    // With no answer left, nothing is called and the widget counts as unexpected.
    const bool answered = !Answers.empty() && Answers.front()(*modal);
    if (answered) {
        Answers.pop_front();
    } else {
        const auto* box = qobject_cast<QMessageBox*>(modal);
        // A message box is recorded by its text; any other widget by its class name.
        Unexpected.push_back(box ? box->text()
                                 : QString::fromLatin1(modal->metaObject()->className()));
        modal->close();
    }
    Answering = false;
}

} // namespace kelpo::testing
