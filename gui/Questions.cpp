#include "gui/Questions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/Application.h"
#include "gui/Controls.h"

namespace kelpo {

namespace {

QWidget* OwnerOf(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// The box with one button per caption, left to right: the first accepting and the default,
// the last rejecting and the answer of Escape or the close box, those between destructive
// (as "Discard"); roles only place the buttons. Gives the index of the button pressed.
std::size_t AskWithButtons(QWidget* parent, const QString& text, const QStringList& captions) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton,
                    OwnerOf(parent));
    std::vector<QPushButton*> pressable;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i + 1 == captions.size()
                                                 ? QMessageBox::RejectRole
                                                 : QMessageBox::DestructiveRole;
        pressable.push_back(box.addButton(captions[i], role));
    }
    if (pressable.empty()) pressable.push_back(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(pressable.front());
    box.setEscapeButton(pressable.back());
    box.exec();
    for (std::size_t i = 0; i < pressable.size(); ++i)
        if (box.clickedButton() == pressable[i]) return i;
    return pressable.size() - 1;
}

} // namespace

std::size_t AskQuestion(const std::string& text, const std::vector<std::string>& buttons) {
    QStringList captions;
    for (const std::string& button : buttons)
        captions.push_back(Latin1(button));
    return AskWithButtons(nullptr, Latin1(text), captions);
}

TSaveAnswer AskSaveDiscardCancel(QWidget* parent, const QString& text, const QString& saveCaption) {
    // Anything but the two buttons that let the work go (the box closed some other way)
    // keeps it.
    switch (AskWithButtons(parent, text,
                           {saveCaption, QStringLiteral("Discard"), QStringLiteral("Cancel")})) {
    case 0:
        return TSaveAnswer::Save;
    case 1:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}

bool AskYesNo(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, OwnerOf(parent));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace kelpo
