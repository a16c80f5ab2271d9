#pragma once
// The one way a form's handlers are wired to the toolkit.
//
// Rule: every signal, event or notice that a window or dialog handles reaches its handler
// through WireSignal, WireEvent or WireNotice, never through a connect, an event override or
// a callback of its own. Each of them runs the handler inside RunHandler, so an exception
// that escapes any handler reaches the default error report in the same way, and the
// program goes on.

#include <QEvent>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

#include "gui/ErrorReport.h"

namespace kelpo {

// Connects the sender's signal to the form's member handler. The handler takes the
// signal's leading arguments (often none).
template <class TSender, class TSignal, class TForm, class... TArgs>
QMetaObject::Connection WireSignal(TSender* sender, TSignal signal, TForm* form,
                                   void (TForm::*handler)(TArgs...)) {
    return QObject::connect(sender, signal, form, [form, handler](TArgs... args) {
        RunHandler([&] { (form->*handler)(std::forward<TArgs>(args)...); });
    });
}

// Sees events of one type on their way to the watched object, before the object itself.
class TEventHook : public QObject {
    Q_OBJECT
public:
    TEventHook(QObject* watched, QEvent::Type type, std::function<bool(QEvent&)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type Type;
    std::function<bool(QEvent&)> Handler;
};

// Calls the form's handler with every event of the type that reaches the watched object
// (the form itself or one of its controls). A handler that returns true consumes the
// event; one that returns void lets it go on to the object as well.
template <class TEvent, class TForm, class TResult>
void WireEvent(QObject* watched, QEvent::Type type, TForm* form,
               TResult (TForm::*handler)(TEvent&)) {
    new TEventHook(watched, type, [form, handler](QEvent& event) {
        bool consumed = false;
        RunHandler([&] {
            if constexpr (std::is_same_v<TResult, bool>)
                consumed = (form->*handler)(static_cast<TEvent&>(event));
            else
                (form->*handler)(static_cast<TEvent&>(event));
        });
        return consumed;
    });
}

// Points one of the gui layer's notices (a scroll bar's scroll or change notice) at the
// form's handler.
template <class TForm, class... TArgs>
void WireNotice(std::function<void(TArgs...)>& notice, TForm* form,
                void (TForm::*handler)(TArgs...)) {
    notice = [form, handler](TArgs... args) {
        RunHandler([&] { (form->*handler)(std::forward<TArgs>(args)...); });
    };
}

} // namespace kelpo
