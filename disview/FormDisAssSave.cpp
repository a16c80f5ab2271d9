#include "disview/FormDisAss.h"

namespace kelpo {

// "Save Assembly": the listing export, written by the listing writer's change. Until it
// lands the menu item is present and does nothing.
void TFormDis::SaveAssembly1Click() {}

} // namespace kelpo
