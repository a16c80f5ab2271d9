#pragma once
// What a window over a running target has beyond a window over a file, added to an
// existing disassembly or hex editor window: Refresh (F5) in place of Read Again, no Export
// Edits (every edit is in the target already), and for the disassembly window the Debug
// menu (Pause, Continue F9, Step F7, Toggle Breakpoint F2, Registers, Reconnect), Go ->
// Program Counter and the marks of the program counter's line and of breakpoints. The
// faces only dispatch to the link and draw again; the rules are the link's and its models'.

#include <QObject>
#include <QPointer>
#include <memory>

class QAction;
class QMenu;

namespace kelpo {

class TFormDis;
class TFormHexEdit;
class TFormRegisters;
class TLiveLink;

class TDisLiveFace : public QObject {
    Q_OBJECT
public:
    // Owned by the window; keeps the link while the window lives.
    TDisLiveFace(TFormDis* window, std::shared_ptr<TLiveLink> link);
    ~TDisLiveFace() override;

    QMenu* Debug1 = nullptr;
    QAction* Refresh1 = nullptr;
    QAction* Pause1 = nullptr;
    QAction* Continue1 = nullptr;
    QAction* Step1 = nullptr;
    QAction* ToggleBreakpoint1 = nullptr;
    QAction* Registers1 = nullptr;
    QAction* Reconnect1 = nullptr;
    QAction* ProgramCounter1 = nullptr;

    void Refresh1Click();
    void Pause1Click();
    void Continue1Click();
    void Step1Click();
    void ToggleBreakpoint1Click();
    void Registers1Click();
    void Reconnect1Click();
    void ProgramCounter1Click();
    void Debug1Popup();
    // The lines the window shows are read first by whatever refresh comes next (also the
    // Refresh button's, as it goes down).
    void NoteShownLines();
    // The link's notices: marks drawn again; after a stop the view goes to the PC.
    void LinkChanged();
    void LinkStopped();

    // The Registers window this face opened, while it is open.
    TFormRegisters* RegistersWindow() const;

private:
    TFormDis* Window;
    std::shared_ptr<TLiveLink> Link;
    QPointer<TFormRegisters> Registers;
};

class THexLiveFace : public QObject {
    Q_OBJECT
public:
    THexLiveFace(TFormHexEdit* window, std::shared_ptr<TLiveLink> link);
    ~THexLiveFace() override;

    QAction* Refresh1 = nullptr;
    void Refresh1Click();

private:
    TFormHexEdit* Window;
    std::shared_ptr<TLiveLink> Link;
};

} // namespace kelpo
