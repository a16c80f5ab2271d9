#pragma once
// A running target's image tied to the window thread: what the session's worker brings
// back is taken on this thread as soon as it waits, and the windows over the image hear of
// it through the link's signals. One link per live image; the windows and the main window
// share it. The problems the target or the connection gives are told in messages, after
// the arrivals have all been taken; a lost connection's message offers Reconnect.

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "formats/live/AcLive.h"
#include "windows/live/model/LiveDebug.h"

namespace kelpo {

class TLiveLink : public QObject {
    Q_OBJECT
public:
    // Points the image's wake and notices at a new link.
    static std::shared_ptr<TLiveLink> Make(std::shared_ptr<TAcLive> image);
    ~TLiveLink() override;

    const std::shared_ptr<TAcLive>& Image() const { return Live; }
    // The registers as the target last stood, the values changed at its last stop marked.
    const live::TRegisterFile& Registers() const { return RegisterFile; }
    std::optional<std::uint32_t> Pc() const { return RegisterFile.Pc(); }
    const std::set<std::uint32_t>& Breakpoints() const { return Live->Breakpoints(); }
    live::TLineMark MarkOf(std::uint32_t lineAddress) const {
        return live::LineMarkAt(lineAddress, Pc(), Breakpoints());
    }

    // Refresh, the bytes of the span (those a window shows) first; connects again after a
    // lost connection.
    void Refresh(TAddressSpan shown);
    void Pause();
    void Continue();
    void Step();
    // On where none is set on the line's word, off where one is.
    void ToggleBreakpoint(std::uint32_t lineAddress);
    void Reconnect() { Refresh({}); }
    bool Connected() const { return Live->Connected(); }

    // What the messages' Reconnect offer says after a lost connection.
    static const char* const ReconnectHint;

signals:
    // Registers, breakpoints or the connection changed: marks and rows are drawn again.
    void Changed();
    // The target stopped (a step, a pause, a breakpoint); its registers came first.
    void Stopped();

private:
    explicit TLiveLink(std::shared_ptr<TAcLive> image);
    void Take();
    void Tell(const std::string& problem);

    std::shared_ptr<TAcLive> Live;
    live::TRegisterFile RegisterFile;
};

} // namespace kelpo
