#pragma once
// A vertical scroll bar with the two notices the windows are written for: a scroll
// notice when the user operates it, before its position moves, and a change notice
// after every change of its position, also one the program makes itself.

#include <QScrollBar>
#include <functional>

namespace kelpo {

enum class TScrollCode {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Position, // the thumb released
    Track,    // the thumb dragged
    Top,
    Bottom,
    EndScroll,
};

class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    // Moves the thumb; a change raises the change notice before this returns.
    void SetPosition(int position) { setValue(position); }

    // Called with the scroll code and the position the bar is about to take; the
    // handler may change the position.
    std::function<void(TScrollCode code, int& position)> OnScroll;
    std::function<void()> OnChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Ends every operation by the mouse with an end-of-scroll notice at the position.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A notice that no slider action carries (the thumb released, the end of a scroll): it
    // repeats the position of the last scroll notice, and the bar takes the handler's answer.
    void NotifyOutsideAction(TScrollCode code);
    void Notify(TScrollCode code, int& position);

    bool Operating = false;
    // The position the last scroll notice settled on. The bar's own value is no witness:
    // a handler's drawing may have moved the thumb since, to where its view stands.
    int LastScrollPosition = 0;
};

} // namespace kelpo
