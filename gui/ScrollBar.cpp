#include "gui/ScrollBar.h"

#include <QMouseEvent>

namespace kelpo {

namespace {

TScrollCode CodeOfAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return TScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return TScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return TScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return TScrollCode::PageDown;
    case QAbstractSlider::SliderToMinimum:
        return TScrollCode::Top;
    case QAbstractSlider::SliderToMaximum:
        return TScrollCode::Bottom;
    default:
        return TScrollCode::Track;
    }
}

} // namespace

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    // The slider has already taken the proposed position when the action is announced,
    // and takes the (possibly changed) slider position as its value right after.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction) return;
        int position = sliderPosition();
        Notify(CodeOfAction(action), position);
        setSliderPosition(position);
    });
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { NotifyOutsideAction(TScrollCode::Position); });
    connect(this, &QAbstractSlider::valueChanged, this, [this](int) {
        if (OnChange) OnChange();
    });
}

void TScrollBar::Notify(TScrollCode code, int& position) {
    if (OnScroll) OnScroll(code, position);
    LastScrollPosition = position;
}

void TScrollBar::NotifyOutsideAction(TScrollCode code) {
    int position = LastScrollPosition;
    Notify(code, position);
    setValue(position);
}

void TScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    const bool operated = event->button() == Qt::LeftButton && Operating;
    Operating = false;
    QScrollBar::mouseReleaseEvent(event);
    if (operated) NotifyOutsideAction(TScrollCode::EndScroll);
}

void TScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Operating = true;
        // A thumb pressed and let go without a move ends where it stands.
        LastScrollPosition = value();
    }
    QScrollBar::mousePressEvent(event);
}

} // namespace kelpo
