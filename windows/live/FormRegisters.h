#pragma once
// The Registers window of a running target: one row per register of the stub's "g" reply,
// in its order, the general registers by name, then the status register, LO, HI, the bad
// address, the cause and the PC, and whatever the stub adds; the values that changed at the
// last stop drawn red. F7, F9, Shift+F9 and F5 step, continue, pause and refresh from here
// as from the disassembly window; Ctrl+C copies the selected rows; Escape closes.

#include <QMainWindow>
#include <memory>
#include <string>

class QAction;
class QTreeWidget;

namespace kelpo {

class TLiveLink;

class TFormRegisters : public QMainWindow {
    Q_OBJECT
public:
    TFormRegisters(QWidget* owner, std::shared_ptr<TLiveLink> link);
    ~TFormRegisters() override;

    QTreeWidget* List1 = nullptr;
    QAction* Step1 = nullptr;
    QAction* Continue1 = nullptr;
    QAction* Pause1 = nullptr;
    QAction* Refresh1 = nullptr;
    QAction* Copy1 = nullptr;

    // Fills the rows from the link's registers, keeping the selection and scroll.
    void FormRefresh();
    // "NAME VALUE" of the selected rows, one a line.
    std::string CopiedText() const;

    void Step1Click();
    void Continue1Click();
    void Pause1Click();
    void Refresh1Click();
    void Copy1Click();

private:
    std::shared_ptr<TLiveLink> Link;
};

} // namespace kelpo
