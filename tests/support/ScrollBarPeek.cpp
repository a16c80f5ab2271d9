/*
 * Reaches protected members of Qt's scroll bar classes by naming them through derived types that
 * make them public and calling them through member pointers on the base object.
 */
#include "support/ScrollBarPeek.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kelpo::testing {

namespace {

struct TSliderPeek : QAbstractSlider {
    using QAbstractSlider::repeatAction;
};

struct TScrollBarPeek : QScrollBar {
    using QScrollBar::initStyleOption;
};

} // namespace

QRect ThumbRect(const QScrollBar& bar) {
    QStyleOptionSlider option;
    constexpr auto initStyleOption = &TScrollBarPeek::initStyleOption;
    (bar.*initStyleOption)(&option);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       &bar);
}

bool Repeating(const QAbstractSlider& bar) {
    constexpr auto repeatAction = &TSliderPeek::repeatAction;
    return (bar.*repeatAction)() != QAbstractSlider::SliderNoAction;
}

} // namespace kelpo::testing
