#pragma once
// Files dragged from a file manager onto a window: the drag is welcomed only when it
// carries local files, and the drop gives their names.

#include <string>
#include <vector>

class QDragEnterEvent;
class QDropEvent;

namespace kelpo {

// Accepts the drag when it carries at least one local file; a drag of anything else is
// refused, so the pointer shows that it cannot be dropped here.
void AcceptFileDrag(QDragEnterEvent& event);

// The local files dropped, in the order dragged, in the file system's encoding; the drop
// is accepted when there is any.
std::vector<std::string> DroppedFiles(QDropEvent& event);

} // namespace kelpo
