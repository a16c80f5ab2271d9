#pragma once
// The user's own names and comments for addresses. They belong to the image, which several
// windows share, and outrank every imported or header name. Unlike the symbol table they
// change: a name can be replaced or removed. Dirty says whether the user has changed
// anything since the names were last saved.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kelpo {

// The longest name or comment taken, from the user or from a file.
inline constexpr std::size_t MaxNameLength = 1024;

// Why a name cannot be used, or "" when it can. A name must read back the same from a
// symbol file of addresses and names, so it has no spaces, control characters, "," (the
// size follows it) or ";" (a comment follows it), and does not begin with "." (a data
// directive).
std::string NameProblem(std::string_view name);
// The same for a name the user gives an address: also refuses "0" at address 0, the line
// that symbol files hold as a placeholder.
std::string UserNameProblem(std::uint32_t address, std::string_view name);
// Why a comment cannot be used, or "": it must fit on one line of a symbol file.
std::string CommentProblem(std::string_view comment);

class TUserNames {
public:
    using TFinger = std::map<std::uint32_t, std::string>::const_iterator;

    // The user's name or comment at the address, or nullptr.
    const std::string* Name(std::uint32_t address) const;
    const std::string* Comment(std::uint32_t address) const;
    // The same starting where the previous lookup with this finger ended; they change
    // nothing else, so threads may each use fingers of their own. A finger starts as
    // NamesFinger() or CommentsFinger() and holds until the names or comments change.
    TFinger NamesFinger() const { return Names.All().end(); }
    TFinger CommentsFinger() const { return Comments.All().end(); }
    const std::string* NameFrom(std::uint32_t address, TFinger& finger) const {
        return Names.FindFrom(address, finger);
    }
    const std::string* CommentFrom(std::uint32_t address, TFinger& finger) const {
        return Comments.FindFrom(address, finger);
    }
    // The first address above address with a name or a comment, 2^32 when none has;
    // through the fingers, which it moves as NameFrom and CommentFrom do.
    std::uint64_t FirstAbove(std::uint32_t address, TFinger& names, TFinger& comments) const {
        return std::min(Names.FirstAbove(address, names), Comments.FirstAbove(address, comments));
    }

    // The user's edits: an empty text removes the name or comment. A text that cannot be
    // used is refused and nothing changes; the result says why ("" when it was taken).
    // A change makes the names dirty.
    [[nodiscard]] std::string SetName(std::uint32_t address, std::string name);
    [[nodiscard]] std::string SetComment(std::uint32_t address, std::string comment);
    // The same for names and comments read from a file the user saved: they are saved
    // already, so Dirty stays as it was.
    [[nodiscard]] std::string LoadName(std::uint32_t address, std::string name);
    [[nodiscard]] std::string LoadComment(std::uint32_t address, std::string comment);

    bool Dirty() const { return Changed; }
    // Changes with every name or comment taken, from the user or from a file; a window
    // that shows names compares it with the value it last showed.
    std::uint64_t Revision() const { return Revisions; }
    // Called once the names and comments have been written to a file.
    void MarkSaved() { Changed = false; }

    bool Empty() const { return Names.All().empty() && Comments.All().empty(); }
    // In rising address order.
    const std::map<std::uint32_t, std::string>& AllNames() const { return Names.All(); }
    const std::map<std::uint32_t, std::string>& AllComments() const { return Comments.All(); }

private:
    // Texts by address. A lookup starts where the previous one ended: a listing asks for
    // rising addresses one after another, which then costs a comparison or two.
    class TTexts {
    public:
        TTexts() : Finger(Map.end()) {}
        TTexts(const TTexts&) = delete;
        TTexts& operator=(const TTexts&) = delete;

        const std::string* Find(std::uint32_t address) const { return FindFrom(address, Finger); }
        const std::string* FindFrom(std::uint32_t address, TFinger& finger) const;
        std::uint64_t FirstAbove(std::uint32_t address, TFinger& finger) const;
        // Sets the text, or removes it when it is empty; true when that changed anything.
        bool Store(std::uint32_t address, std::string text);
        const std::map<std::uint32_t, std::string>& All() const { return Map; }

    private:
        std::map<std::uint32_t, std::string> Map;
        mutable TFinger Finger;
    };

    TTexts Names;
    TTexts Comments;
    bool Changed = false;
    std::uint64_t Revisions = 0;
};

} // namespace kelpo
