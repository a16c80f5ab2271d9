#pragma once
// The small builders every window makes its controls with: each control placed at its
// designed bounds, with its caption in the program's own Latin-1 text.

#include <QFont>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "gui/Canvas.h"
#include "gui/Color.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kelpo {

// The program's texts are Latin-1: one byte, one character.
QString Latin1(std::string_view text);

// The face every window and its controls are designed in.
QFont WindowFont(unsigned style = fsRegular);

// The client area of a dialog or tool window without a menu bar: its designed outer
// bounds less the frame and caption the window system adds.
QRect ClientBounds(const QRect& outer);

// The colour of a control's own text (a label's caption), or of what is typed into an
// edit box.
void SetTextColor(QWidget* widget, TColor color);
void SetEditTextColor(QWidget* widget, TColor color);

// The name of the file, without its folder, decoded from the file system's encoding.
QString BareFileName(const std::string& fileName);

// A window's caption followed by the name, without its folder, of the file its image was
// loaded from ("Hex Edit - GAME.EXE"), so that windows over different loads can be told
// apart; the caption alone where no file is named.
QString CaptionNaming(std::string_view caption, const std::string& fileName);

QGroupBox* MakeGroupBox(QWidget* parent, const QRect& bounds);

// Tool windows' buttons take no focus, so the keys always reach the window; buttons of
// the main window and of dialogs are tab stops.
enum class TTabStop { No, Yes };
QPushButton* MakeButton(QWidget* parent, const QRect& bounds, std::string_view caption,
                        TTabStop tabStop = TTabStop::No);

QLabel* MakeLabel(QWidget* parent, const QRect& bounds, std::string_view text,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A caption sized for the designed font grows when the face standing in for it is wider,
// as a label that sizes itself would, rather than losing its last letters. Gives how many
// pixels it grew.
int FitCaption(QLabel* label);

// FitCaption for a caption with controls beside it: the controls to its right in its row
// move right by what it grew, and its parent widens by as much, so that the caption
// neither runs under them nor pushes them off the edge.
void FitCaptionInRow(QLabel* label);

// Escape anywhere in the tool window closes it, as it closes a dialog.
void AddCloseOnEscape(QWidget& window);

// Moves a dialog or tool window over the window that asked for it (its parent's window):
// centred on it, kept on that window's screen. A window without a parent stays at its
// designed place.
void PlaceOverOwner(QWidget& window);

} // namespace kelpo
