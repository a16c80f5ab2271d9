// The main window's way to a running target: File -> Connect to Emulator... and
// kelpo --gdb. The live image becomes the current image, as a loaded file does; the windows
// opened over it get the live faces (Refresh, the Debug menu, the marks).

#include <QTimer>

#include "app/Frontend.h"
#include "gui/Controls.h"
#include "gui/Wiring.h"
#include "windows/dialogs/SymbolFileDialogs.h"
#include "windows/disview/FormDisAss.h"
#include "windows/hexedit/FormHEd.h"
#include "windows/live/FormConnect.h"
#include "windows/live/LiveFaces.h"

namespace kelpo {

void TFormFrontEnd::ConnectToEmulator1Click() {
    const std::optional<live::TConnectChoice> choice = AskConnectChoice(this);
    if (!choice) return;
    OpenLive({choice->Endpoint, choice->First, choice->Size});
}

void TFormFrontEnd::OpenLive(const TLiveTarget& target,
                             const std::vector<std::string>& symbolFiles) {
    if (!MayReplaceCurrentImage()) return;
    auto image = std::make_shared<TAcLive>(target.Endpoint, target.First, target.Size);
    std::shared_ptr<TLiveLink> link = TLiveLink::Make(image);
    CurrentImage = image;
    CurrentFileName = image->Name();
    CurrentLink = link;
    WaitingLink = link;
    setWindowTitle(CaptionFor(CurrentFileName));
    ImportSymbolFiles(*image, symbolFiles);
    WireSignal(link.get(), &TLiveLink::Changed, this, &TFormFrontEnd::LiveChanged);
    // The first refresh connects; its problems are told by the link.
    link->Refresh({target.First, 0});
}

void TFormFrontEnd::LiveChanged() {
    if (!WaitingLink || !WaitingLink->Connected()) return;
    const bool current = WaitingLink == CurrentLink && WaitingLink->Image() == CurrentImage;
    WaitingLink.reset();
    if (current) ButtonDisAssClick();
}

void TFormFrontEnd::AddLiveFaces(QWidget* window) {
    if (!CurrentLink || CurrentLink->Image() != CurrentImage) return;
    if (auto* dis = qobject_cast<TFormDis*>(window)) new TDisLiveFace(dis, CurrentLink);
    if (auto* hex = qobject_cast<TFormHexEdit*>(window)) new THexLiveFace(hex, CurrentLink);
}

} // namespace kelpo
