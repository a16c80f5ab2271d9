/*
 * Builds the about dialog: a read-only, non-wrapping text box in a fixed-pitch font, and an OK
 * button that closes the dialog. AboutText assembles the banner and credit lines, and the
 * constructor joins them with newlines.
 */
#include "app/FormAbt.h"

#include "gui/Canvas.h"
#include "gui/Color.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"

namespace kelpo {

namespace {

const char* const Memo1FontFace = "courier new";
constexpr int Memo1FontPixels = 16;

constexpr QPoint FormPosition(200, 108);
constexpr QSize FormClientSize(442, 324);
constexpr QRect Memo1Bounds(8, 8, 425, 257);
constexpr QRect ButtonCloseBounds(168, 280, 97, 33);

// The banner is 39 characters wide: the product name and version 14 spaces in, 12
// spaces before the closing asterisk.
constexpr int BannerWidth = 39;
const char* const BannerTitle = "KELPO V 1.0";
const char* const CreditLines[] = {
    "Written by the Kelpo team.",
    "Disassembles and hex edits PlayStation",
    "PS-X EXE and raw files.",
};

} // namespace

QStringList AboutText() {
    const QString stars(BannerWidth, u'*');
    // The width is 1 + 14 + 11 + 12 + 1 = 39, matching the star lines only while the title stays
    // 11 characters long.
    const QString title = u'*' + QString(14, u' ') + Latin1(BannerTitle) + QString(12, u' ') + u'*';
    // The empty strings become blank lines: one between the banner and the credits, and one after
    // the first credit line.
    return {stars,
            title,
            stars,
            QString(),
            Latin1(CreditLines[0]),
            QString(),
            Latin1(CreditLines[1]),
            Latin1(CreditLines[2])};
}

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("About"));
    setFont(WindowFont());
    setFixedSize(FormClientSize);
    move(FormPosition);
    SetTextColor(this, WindowTextColor());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(Memo1Bounds);
    Memo1->setReadOnly(true);
    Memo1->setFont(MakeFontPixels(Memo1FontFace, Memo1FontPixels));
    SetEditTextColor(Memo1, WindowTextColor());
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(AboutText().join(u'\n'));

    ButtonClose = MakeButton(this, ButtonCloseBounds, "OK", TTabStop::Yes);
    ButtonClose->setFont(WindowFont(fsBold));
    WireSignal(ButtonClose, &QPushButton::clicked, this, &TFormAbout::ButtonCloseClick);

    setTabOrder(Memo1, ButtonClose);
    // Focus starts in the text box, and Tab moves it to OK.
    Memo1->setFocus();
}

void TFormAbout::ButtonCloseClick() {
    // Closing ends the modal exec that About1Click runs.
    close();
}

} // namespace kelpo
