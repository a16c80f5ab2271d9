#include "gui/Question.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/Application.h"
#include "gui/Controls.h"

namespace kelpo {

std::size_t AskQuestion(const std::string& text, const std::vector<std::string>& buttons) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), Latin1(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<QPushButton*> pressable;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Roles only place the buttons; the one pressed is found by itself below. The
        // first is accepting, the last rejecting, those between destructive (as "Discard").
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i + 1 == buttons.size()
                                                 ? QMessageBox::RejectRole
                                                 : QMessageBox::DestructiveRole;
        pressable.push_back(box.addButton(Latin1(buttons[i]), role));
    }
    if (pressable.empty()) pressable.push_back(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(pressable.front());
    box.setEscapeButton(pressable.back());
    box.exec();
    for (std::size_t i = 0; i < pressable.size(); ++i)
        if (box.clickedButton() == pressable[i]) return i;
    return pressable.size() - 1;
}

} // namespace kelpo
