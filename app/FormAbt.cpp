#include "app/FormAbt.h"

#include "gui/Canvas.h"
#include "gui/Color.h"

namespace kelpo {

namespace {

const char* const FormFontFace = "MS Sans Serif";
constexpr int FormFontPixels = 11;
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
    const QString title =
        u'*' + QString(14, u' ') + QString::fromLatin1(BannerTitle) + QString(12, u' ') + u'*';
    return {stars,
            title,
            stars,
            QString(),
            QString::fromLatin1(CreditLines[0]),
            QString(),
            QString::fromLatin1(CreditLines[1]),
            QString::fromLatin1(CreditLines[2])};
}

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("About"));
    setFont(MakeFontPixels(FormFontFace, FormFontPixels));
    setFixedSize(FormClientSize);
    move(FormPosition);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(WindowTextColor()));
    setPalette(palette);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(Memo1Bounds);
    Memo1->setReadOnly(true);
    Memo1->setFont(MakeFontPixels(Memo1FontFace, Memo1FontPixels));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, ToQColor(WindowTextColor()));
    Memo1->setPalette(memoPalette);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(AboutText().join(u'\n'));

    ButtonClose = new QPushButton(QStringLiteral("OK"), this);
    ButtonClose->setGeometry(ButtonCloseBounds);
    ButtonClose->setFont(MakeFontPixels(FormFontFace, FormFontPixels, fsBold));
    connect(ButtonClose, &QPushButton::clicked, this, &TFormAbout::ButtonCloseClick);

    setTabOrder(Memo1, ButtonClose);
    Memo1->setFocus();
}

void TFormAbout::ButtonCloseClick() {
    close();
}

} // namespace kelpo
