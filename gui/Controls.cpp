/*
 * Builds and adjusts the windows' controls. Strings cross from Latin-1 bytes to QString, and
 * controls are made as children of the given parent at fixed geometry. Layout fix-ups widen
 * captions, place windows over their owner and bind Escape to close. Each widget or action made
 * here is owned by its Qt parent.
 */
#include "gui/Controls.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace kelpo {

QString Latin1(std::string_view text) {
    // Each byte maps to one code point from 0 to 255, so no byte sequence can fail to convert.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QFont WindowFont(unsigned style) {
    // 11 pixels is PointsToPixels(8). Going through MakeFontPixels also installs the face
    // substitutes.
    return MakeFontPixels("MS Sans Serif", 11, style);
}

QRect ClientBounds(const QRect& outer) {
    // The allowance comes off the size only and the top-left stays, so a 300x200 outer rectangle
    // gives 292x173.
    constexpr QSize frameAllowance(8, 27);
    return {outer.topLeft(), outer.size() - frameAllowance};
}

void SetTextColor(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    widget->setPalette(palette);
}

void SetEditTextColor(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, ToQColor(color));
    widget->setPalette(palette);
}

QString BareFileName(const std::string& fileName) {
    // decodeName undoes the file system's byte encoding before QFileInfo strips the folder. A path
    // ending in a slash gives an empty name.
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).fileName();
}

QString CaptionNaming(std::string_view caption, const std::string& fileName) {
    const QString name = BareFileName(fileName);
    // An empty name leaves the caption bare, with no trailing " - ".
    if (name.isEmpty()) return Latin1(caption);
    return Latin1(caption) + QStringLiteral(" - ") + name;
}

QGroupBox* MakeGroupBox(QWidget* parent, const QRect& bounds) {
    auto* box = new QGroupBox(parent);
    box->setGeometry(bounds);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const QRect& bounds, std::string_view caption,
                        TTabStop tabStop) {
    auto* button = new QPushButton(Latin1(caption), parent);
    button->setGeometry(bounds);
    // Only TTabStop::No changes the policy; Yes keeps the button's default focus policy.
    if (tabStop == TTabStop::No) button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QRect& bounds, std::string_view text,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(Latin1(text), parent);
    label->setGeometry(bounds);
    label->setAlignment(alignment);
    return label;
}

int FitCaption(QLabel* label) {
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    const int growth = needed - label->width();
    // The label only ever grows. One already wide enough keeps its width and reports 0.
    if (growth <= 0) return 0;
    label->resize(needed, label->height());
    return growth;
}

void FitCaptionInRow(QLabel* label) {
    // The geometry is read before resizing, so neighbours are judged against the caption's
    // original right edge.
    const QRect designed = label->geometry();
    const int growth = FitCaption(label);
    QWidget* parent = label->parentWidget();
    if (growth == 0 || !parent) return;
    for (QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect bounds = control->geometry();
        // A caption at x 10..59, rows 0..12, that grows by 6 moves a button at (64, 2) to (70, 2).
        // The label itself fails this test because its left edge lies inside its own extent.
        const bool toTheRight = bounds.left() > designed.right();
        const bool inTheRow =
            bounds.top() <= designed.bottom() && designed.top() <= bounds.bottom();
        if (toTheRight && inTheRow) control->move(bounds.left() + growth, bounds.top());
    }
    // The parent grows by the same amount, so the moved controls stay inside it.
    parent->resize(parent->width() + growth, parent->height());
}

void AddCloseOnEscape(QWidget& window) {
    auto* close = new QAction(&window);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // This context fires Escape while focus is anywhere inside the window, not only on the window
    // itself.
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    window.addAction(close);
}

void PlaceOverOwner(QWidget& window) {
    // The owner is the parent's top-level window, so a window asked for from a nested control
    // still centres on the whole window.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!owner) return;
    const QRect over = owner->frameGeometry();
    QRect placed(QPoint(), window.size());
    placed.moveCenter(over.center());
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // std::max keeps clamp's upper bound at or above its lower one. A window larger than the
        // available area is pinned to the area's left or top edge.
        placed.moveLeft(std::clamp(placed.left(), room.left(),
                                   std::max(room.left(), room.right() - placed.width())));
        placed.moveTop(std::clamp(placed.top(), room.top(),
                                  std::max(room.top(), room.bottom() - placed.height())));
    }
    window.move(placed.topLeft());
}

} // namespace kelpo
