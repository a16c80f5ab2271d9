#pragma once
// A question for the user, answered with one of a few buttons: the program's message box
// with the buttons given instead of OK.

#include <cstddef>
#include <string>
#include <vector>

namespace kelpo {

// Shows the text modally with the buttons left to right, the first one the default; gives
// the index of the button pressed. Esc and the close box give the last button, which is
// the one that changes nothing ("Cancel").
std::size_t AskQuestion(const std::string& text, const std::vector<std::string>& buttons);

} // namespace kelpo
