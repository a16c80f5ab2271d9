#pragma once
// The one-line field the disassembly window opens over its current line to assemble an
// instruction there: Enter assembles the text, and only text that assembles is written;
// what does not is explained under the field, which stays open; Escape closes it.

#include <QFrame>
#include <cstdint>
#include <functional>
#include <string>

#include "r3000/asm/Assembler.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace kelpo {

class TAssembleField : public QFrame {
    Q_OBJECT
public:
    explicit TAssembleField(QWidget* owner);

    QLineEdit* Edit;
    // What is wrong with the text last entered, with its column; hidden while nothing is.
    QLabel* Problem;

    // The text assembled for the field's address, and the word written when it assembles.
    std::function<TAssembly(const std::string& text)> OnAssemble;
    std::function<void(std::uint32_t word)> OnWrite;
    // The field closed, by Enter or Escape.
    std::function<void()> OnClose;

    // Opens the field at the place, its text selected, with the keyboard's focus.
    void Open(const QRect& place, const std::string& text);
    // Enter: the text assembled and, when it does, written and the field closed.
    void EditAccept();
    // Escape: closed, nothing written.
    void EditCancel();

private:
    bool EditKeyPress(QKeyEvent& event);
    void Close();
};

} // namespace kelpo
