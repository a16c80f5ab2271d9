#include "windows/live/LiveLink.h"

#include <QCoreApplication>
#include <QTimer>

#include "base/runtime/Messages.h"
#include "gui/ErrorReport.h"

namespace kelpo {

const char* const TLiveLink::ReconnectHint =
    "Debug -> Reconnect (or Refresh, F5) connects again; meanwhile the windows show the last "
    "snapshot.";

TLiveLink::TLiveLink(std::shared_ptr<TAcLive> image) : Live(std::move(image)) {}

std::shared_ptr<TLiveLink> TLiveLink::Make(std::shared_ptr<TAcLive> image) {
    std::shared_ptr<TLiveLink> link(new TLiveLink(std::move(image)));
    const std::weak_ptr<TLiveLink> weak = link;
    // Called on the worker: the arrivals are taken on the application's thread, by the link
    // if it is still there (the application object outlives every link).
    link->Live->SetWake([weak] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (const std::shared_ptr<TLiveLink> alive = weak.lock())
                    RunHandler([&] { alive->Take(); });
            },
            Qt::QueuedConnection);
    });
    TLiveNotices& notices = link->Live->Notices;
    TLiveLink* self = link.get();
    notices.RegistersChanged = [self](const TGdbRegisters& registers) {
        if (self->RegisterFile.Take(registers)) emit self->Changed();
    };
    notices.TargetStopped = [self](const TGdbStop&) { emit self->Stopped(); };
    notices.ConnectionChanged = [self](bool) { emit self->Changed(); };
    notices.BreakpointsChanged = [self](const std::set<std::uint32_t>&) { emit self->Changed(); };
    notices.Problem = [self](const std::string& problem) { self->Tell(problem); };
    return link;
}

TLiveLink::~TLiveLink() {
    Live->SetWake({});
    Live->Notices = {};
}

void TLiveLink::Take() {
    Live->TakeArrivals();
}

void TLiveLink::Tell(const std::string& problem) {
    // After the arrivals taken with it: a message box waits for the user, and the windows
    // should show what came before it.
    const std::weak_ptr<TAcLive> image = Live;
    QTimer::singleShot(0, this, [problem, image] {
        const std::shared_ptr<TAcLive> live = image.lock();
        // Reconnect is offered where windows show a snapshot; a first connection that
        // failed opened none.
        if (live && !live->Connected() && !live->Failed)
            ShowMessage(problem + "\n" + ReconnectHint);
        else
            ShowMessage(problem);
    });
}

void TLiveLink::Refresh(TAddressSpan shown) {
    Live->AskFirst(shown);
    Live->Load();
}

void TLiveLink::Pause() {
    Live->Pause();
}

void TLiveLink::Continue() {
    Live->Continue();
}

void TLiveLink::Step() {
    Live->Step();
}

void TLiveLink::ToggleBreakpoint(std::uint32_t lineAddress) {
    const std::uint32_t place = live::BreakpointPlace(lineAddress);
    Live->SetBreakpoint(place, !Breakpoints().contains(place));
}

} // namespace kelpo
