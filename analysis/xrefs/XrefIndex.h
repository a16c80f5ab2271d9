#pragma once
// Who refers to an address: the words of an image at LowAddress + 4k (the listing's words
// at offset 0, whatever a view's alignment offset) that are a branch or jump to it, or that
// complete an address built by a LUI and a low half (the pairs rule) equal to it. Read from
// the decoder's recorded target and operands, never from text.
//
// The index is built when first asked and kept while the image's bytes stay as they were:
// every edit, undo, redo and load changes the image's edit revision, and the next question
// after that builds it again. Building costs one pass over the image; a question after it
// costs a binary search.

#include <cstdint>
#include <vector>

namespace kelpo {

class TAccess;

enum class TReferenceKind : std::uint8_t {
    Target,     // a branch or jump with the address as its fixed target
    Pair,       // a LUI pair completed on this word, giving the address
    TableEntry, // a jump table's entry leading to it (with the program structure only)
};

struct TReference {
    std::uint32_t From = 0;
    TReferenceKind Kind = TReferenceKind::Target;
    bool operator==(const TReference&) const = default;
};

class TXrefIndex {
public:
    // Builds the index now, decoding with the gte option as given (with it, BCzF and BCzT
    // are branches too).
    void Build(const TAccess& image, bool gte);
    // Builds it only where it is not up to date.
    void Update(const TAccess& image, bool gte);
    // Built for this image's range and bytes as they are now, with this gte option.
    bool UpToDate(const TAccess& image, bool gte) const;

    // The words that refer to the address, in the order the image holds them. Valid as of the
    // last build.
    std::vector<TReference> ReferencesTo(std::uint32_t address) const;
    std::size_t Size() const { return Entries.size(); }

private:
    struct TEntry {
        std::uint32_t Target;
        std::uint32_t Word; // index of the referring word from LowAddress on
        TReferenceKind Kind;
    };
    std::vector<TEntry> Entries; // by target, then by word
    bool Built = false;
    bool Gte = false;
    std::uint32_t Low = 0;
    std::uint32_t High = 0;
    std::uint64_t Revision = 0;
};

} // namespace kelpo
