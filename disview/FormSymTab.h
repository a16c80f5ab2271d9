#pragma once
// The symbol table window: one row per symbol of the image, its name, address and
// description. It only shows the table, read again on every paint.

#include <QResizeEvent>
#include <QWidget>
#include <memory>

#include "image/Access.h"

namespace kelpo {

class TPaintSurface;

class TFormSymbolTable : public QWidget {
    Q_OBJECT
public:
    explicit TFormSymbolTable(QWidget* owner);

    // Set by the opener before showing; shared, so the window outlives a replaced image.
    std::shared_ptr<TAccess> Image;

    // The client area, drawn through an image copied in one operation.
    TPaintSurface* Surface;

    // Draws all rows that fit, and copies them to the screen.
    void FormPaint();

    void FormResize(QResizeEvent& event);
};

} // namespace kelpo
