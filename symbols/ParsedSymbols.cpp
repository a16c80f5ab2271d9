/*
 * Skipped keeps only the first KeptSkips messages, each led by its line number or place, while
 * SkippedCount counts every skip.
 */
#include "symbols/ParsedSymbols.h"

namespace kelpo {

void TParsedSymbols::SkipLine(std::uint32_t line, std::string what) {
    if (Skipped.size() < KeptSkips) Skipped.push_back(":" + std::to_string(line) + ": " + what);
    ++SkippedCount;
}

void TParsedSymbols::SkipEntry(std::string place, std::string what) {
    if (Skipped.size() < KeptSkips) Skipped.push_back(": " + place + ": " + what);
    ++SkippedCount;
}

} // namespace kelpo
