/*
 * Both the drag check and the drop pass the dragged URLs through one filter, so a drag is welcomed
 * exactly when its drop would yield at least one name.
 */
#include "gui/FileDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace kelpo {

namespace {

// Null data or data without URLs gives an empty list; remote URLs and local ones with an empty
// path are skipped, and the rest keep their order.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return files;
}

} // namespace

void AcceptFileDrag(QDragEnterEvent& event) {
    if (LocalFiles(event.mimeData()).empty()) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
}

std::vector<std::string> DroppedFiles(QDropEvent& event) {
    std::vector<std::string> files = LocalFiles(event.mimeData());
    if (!files.empty()) event.acceptProposedAction();
    return files;
}

} // namespace kelpo
