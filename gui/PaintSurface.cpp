#include "gui/PaintSurface.h"

#include <QPainter>
#include <QResizeEvent>

namespace kelpo {

TPaintSurface::TPaintSurface(QWidget* parent) : QWidget(parent) {
    // Every pixel comes from the image, so the window system must never erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPaintSurface::Flush() {
    // A form that draws while answering PaintRequested is copied by that same paint.
    if (Painting) return;
    Flushing = true;
    repaint();
    Flushing = false;
}

void TPaintSurface::paintEvent(QPaintEvent* /*event*/) {
    if (!Flushing) {
        Painting = true;
        emit PaintRequested();
        Painting = false;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Image());
}

QImage& TPaintSurface::Image() {
    FitSurface();
    return Surface;
}

void TPaintSurface::resizeEvent(QResizeEvent* /*event*/) {
    FitSurface();
}

void TPaintSurface::FitSurface() {
    const QSize wanted = size().expandedTo(QSize(0, 0));
    if (wanted == Surface.size()) return;
    QImage resized(wanted, QImage::Format_RGB32);
    if (resized.isNull()) {
        Surface = QImage();
        return;
    }
    resized.fill(Qt::white);
    if (!Surface.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(QPoint(0, 0), Surface);
    }
    Surface = std::move(resized);
}

} // namespace kelpo
