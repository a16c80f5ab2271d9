#pragma once
// A widget that shows an off-screen image and never erases its background. A form
// draws into Image() whenever it likes (through a TCanvas) and calls Flush(), which
// copies the image to the screen at once in one operation.

#include <QImage>
#include <QWidget>

namespace kelpo {

class TPaintSurface : public QWidget {
    Q_OBJECT
public:
    explicit TPaintSurface(QWidget* parent = nullptr);

    // The image, always of the widget's size; its content is kept across resizes
    // where it still fits.
    QImage& Image();
    // Repaints the widget from the image now, not at some later event.
    void Flush();

signals:
    // The window system asks for the widget to be painted (it was uncovered, shown).
    void PaintRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Brings the image to the widget's size, also while the widget is hidden and gets
    // no resize events.
    void FitSurface();

    QImage Surface;
    bool Flushing = false;
    bool Painting = false;
};

} // namespace kelpo
