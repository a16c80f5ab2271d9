#pragma once
// The system's default beep, routed through one function so tests can observe it.

#include <functional>

namespace kelpo {

void Beep();

using TBeepHandler = std::function<void()>;
// Installs a handler in place of the sound and returns the previous one.
TBeepHandler SetBeepHandler(TBeepHandler handler);

} // namespace kelpo
