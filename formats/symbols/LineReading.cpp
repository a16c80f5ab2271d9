/*
 * Runs one text format's line reader over every line, keeping each name with its line number and
 * recording unreadable lines as skips.
 */
#include "formats/symbols/LineReading.h"

#include "formats/symbols/TextLines.h"

namespace kelpo {

void ParseEachLine(std::string_view text, TLineReading (*read)(std::string_view line),
                   TParsedSymbols& parsed) {
    TLineReader lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        TLineReading reading = read(line);
        if (reading.Kind == TLineKind::Bad)
            parsed.SkipLine(lines.Number(), std::move(reading.Problem));
        // Blank, comment and other lines are dropped here without being counted as skipped.
        if (reading.Kind != TLineKind::Name) continue;
        reading.Name.Line = lines.Number();
        parsed.Names.push_back(std::move(reading.Name));
    }
}

} // namespace kelpo
