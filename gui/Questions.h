#pragma once
// The program's questions: modal message boxes captioned with the application title, like
// its messages, with one button for each answer. Their texts may name files, whose names
// are not the program's Latin-1 texts, so they come as the toolkit's strings.

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

class QWidget;

namespace kelpo {

enum class TSaveAnswer { Save, Discard, Cancel };

// Buttons "Save As..." (or the caption given), "Discard" and "Cancel"; Escape and closing the
// box answer Cancel. The box lies over the parent, or over the active window without one.
TSaveAnswer AskSaveDiscardCancel(QWidget* parent, const QString& text, const QString& saveCaption);

// Shows the text modally with the buttons left to right, the first one the default, over the
// active window; gives the index of the button pressed. Esc and the close box give the last
// button, which is the one that changes nothing ("Cancel").
std::size_t AskQuestion(const std::string& text, const std::vector<std::string>& buttons);

// Buttons "Yes" and "No"; Escape and closing the box answer No.
bool AskYesNo(QWidget* parent, const QString& text);

} // namespace kelpo
