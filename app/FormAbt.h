#pragma once
// The about box: a banner with the product name and version, credit lines and OK.
// Made for one modal showing and destroyed after it.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelpo {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* ButtonClose = nullptr;

private:
    void ButtonCloseClick();
};

// The lines of the about box's text.
QStringList AboutText();

} // namespace kelpo
