/*
 * Checks the names and comments the user gives addresses, so that each reads back unchanged from a
 * symbol file, and keeps them in two address-keyed maps. Each map remembers where its last lookup
 * ended, so that rising lookups cost a comparison or two. SetName and SetComment set Changed and
 * step Revisions when a store changes something. LoadName and LoadComment only step Revisions.
 */
#include "image/kinds/UserNames.h"

#include <iterator>

namespace kelpo {

namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The length counts bytes of the view, so a multibyte character counts more than once.
std::string LengthProblem(std::string_view text, const char* what) {
    if (text.size() <= MaxNameLength) return {};
    return std::string(what) + " longer than " + std::to_string(MaxNameLength) + " characters";
}

} // namespace

std::string NameProblem(std::string_view name) {
    if (name.empty()) return "empty name";
    if (std::string problem = LengthProblem(name, "name"); !problem.empty()) return problem;
    if (name.front() == '.') return "name beginning with \".\"";
    for (const char c : name) {
        if (c == ' ') return "name with a space";
        if (IsControl(c)) return "name with a control character";
        if (c == ',') return "name with \",\"";
        if (c == ';') return "name with \";\"";
    }
    return {};
}

std::string UserNameProblem(std::uint32_t address, std::string_view name) {
    // Only this exact pair is refused; "0" at any other address passes to NameProblem.
    if (address == 0 && name == "0") return "\"0\" at address 0 is the placeholder of symbol files";
    return NameProblem(name);
}

std::string CommentProblem(std::string_view comment) {
    if (std::string problem = LengthProblem(comment, "comment"); !problem.empty()) return problem;
    for (const char c : comment)
        if (IsControl(c)) return "comment with a control character";
    return {};
}

const std::string* TUserNames::TTexts::FindFrom(std::uint32_t address, TFinger& finger) const {
    // The first entry at or above the address: where the previous lookup ended, the one
    // after it, or else a search.
    const auto startsAt = [&](auto at) {
        // True when at is the lower_bound of address: its key is at or above address and the key
        // before it is below.
        return (at == Map.end() || at->first >= address) &&
               (at == Map.begin() || std::prev(at)->first < address);
    };
    auto at = finger;
    if (!startsAt(at)) {
        // Covers the next address in a rising run: with 0x100 and 0x104 held, a finger at 0x100
        // and a lookup of 0x104, the following entry starts the run and no search is needed.
        if (at != Map.end() && startsAt(std::next(at)))
            ++at;
        else
            at = Map.lower_bound(address);
    }
    finger = at;
    return at != Map.end() && at->first == address ? &at->second : nullptr;
}

std::uint64_t TUserNames::TTexts::FirstAbove(std::uint32_t address, TFinger& finger) const {
    auto at = finger;
    // A hit leaves at on the address's own entry, so the step moves past it; a miss already leaves
    // at on the first key above.
    if (FindFrom(address, at)) ++at;
    finger = at;
    // 2^32 lies above every 32-bit key, which is why the result is 64 bits.
    return at == Map.end() ? std::uint64_t{1} << 32 : at->first;
}

bool TUserNames::TTexts::Store(std::uint32_t address, std::string text) {
    const auto found = Map.find(address);
    if (text.empty()) {
        if (found == Map.end()) return false;
        // Erasing could leave Finger on the removed entry; the iterator after it is still a valid
        // place to start.
        Finger = Map.erase(found);
        return true;
    }
    if (found != Map.end() && found->second == text) return false;
    Map.insert_or_assign(address, std::move(text));
    return true;
}

const std::string* TUserNames::Name(std::uint32_t address) const {
    return Names.Find(address);
}

const std::string* TUserNames::Comment(std::uint32_t address) const {
    return Comments.Find(address);
}

std::string TUserNames::SetName(std::uint32_t address, std::string name) {
    // An empty name skips the check so it reaches Store as a removal; UserNameProblem would refuse
    // it as "empty name".
    std::string problem = name.empty() ? std::string() : UserNameProblem(address, name);
    if (problem.empty() && Names.Store(address, std::move(name))) {
        Changed = true;
        ++Revisions;
    }
    return problem;
}

std::string TUserNames::SetComment(std::uint32_t address, std::string comment) {
    std::string problem = CommentProblem(comment);
    if (problem.empty() && Comments.Store(address, std::move(comment))) {
        Changed = true;
        ++Revisions;
    }
    return problem;
}

std::string TUserNames::LoadName(std::uint32_t address, std::string name) {
    std::string problem = UserNameProblem(address, name);
    if (problem.empty() && Names.Store(address, std::move(name))) ++Revisions;
    return problem;
}

std::string TUserNames::LoadComment(std::uint32_t address, std::string comment) {
    // Unlike SetComment, an empty comment from a file is refused rather than taken as a removal.
    std::string problem = comment.empty() ? "empty comment" : CommentProblem(comment);
    if (problem.empty() && Comments.Store(address, std::move(comment))) ++Revisions;
    return problem;
}

} // namespace kelpo
