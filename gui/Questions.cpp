#include "gui/Questions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/Application.h"

namespace kelpo {

namespace {

QWidget* OwnerOf(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

TSaveAnswer AskSaveDiscardCancel(QWidget* parent, const QString& text, const QString& saveCaption) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton,
                    OwnerOf(parent));
    QPushButton* save = box.addButton(saveCaption, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // Anything but the two buttons that let the work go (the box closed some other way)
    // keeps it.
    if (box.clickedButton() == save) return TSaveAnswer::Save;
    if (box.clickedButton() == discard) return TSaveAnswer::Discard;
    return TSaveAnswer::Cancel;
}

bool AskYesNo(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, OwnerOf(parent));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace kelpo
