/*
 * Turns a build result into a write outcome: a build problem passes through with nothing written,
 * and a runtime I/O error becomes the problem text.
 */
#include "image/edits/FileContents.h"

#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"

namespace kelpo {

TWriteResult WriteContents(const std::string& target, const TFileContents& contents) {
    if (!contents.Problem.empty()) return {contents.Problem};
    try {
        ReplaceFileContents(target, contents.Bytes);
    } catch (const EInOutError& error) {
        return {error.what()};
    }
    return {};
}

} // namespace kelpo
