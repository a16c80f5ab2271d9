#include "analysis/listing/Listing.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>

#include "base/hextext/HexText.h"
#include "base/runtime/FileIO.h"
#include "base/runtime/FileReplace.h"
#include "image/kinds/Access.h"
#include "image/kinds/EffectiveNames.h"
#include "image/kinds/WordReader.h"
#include "r3000/annotate/Annotate.h"
#include "r3000/annotate/CodeWindow.h"
#include "r3000/decoder/R3000.h"

namespace kelpo {

namespace {

constexpr std::size_t NameWidth = 8;
// Name, ":  ", address, "  ", four characters, " ": the columns before the decoded text.
constexpr std::size_t FixedColumns = NameWidth + 3 + 8 + 2 + 4 + 1;
constexpr char ListingCharacter(std::uint8_t byte) {
    return byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
}

} // namespace

std::string FitToWidth(std::string_view text, std::size_t width) {
    std::string fitted(text.substr(0, width));
    fitted.resize(width, ' ');
    return fitted;
}

std::uint32_t ListingStart(const TAccess& image, std::uint32_t alignment) {
    return image.LowAddress + (alignment % 4);
}

namespace {

// "." for every byte that is not printable ASCII.
constexpr std::array<char, 256> ListingCharacters = [] {
    std::array<char, 256> characters{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        characters[byte] = ListingCharacter(static_cast<std::uint8_t>(byte));
    return characters;
}();

// The most a line takes before what the options and a comment add: the fixed columns,
// the room the decoder writes its text into, and the line end.
constexpr std::size_t LineRoom = FixedColumns + TTextBuilder::Whole + 2;
static_assert(LineRoom <= TTextFileWriter::ReserveLimit);

// Writes the fixed columns of the word at address into at, FixedColumns bytes.
[[gnu::always_inline]] inline void PutFixedColumns(char* at, std::uint32_t address,
                                                   std::uint32_t word, std::string_view name) {
    // FitToWidth's rule, applied to the image's own name rather than a copy of it.
    std::memcpy(at, "        :  ", NameWidth + 3);
    if (name.size() >= NameWidth)
        std::memcpy(at, name.data(), NameWidth);
    else if (!name.empty())
        std::memcpy(at, name.data(), name.size());
    const std::uint64_t digits = THexDigits::EightDigits(address);
    std::memcpy(at + NameWidth + 3, &digits, 8);
    at[NameWidth + 11] = ' ';
    at[NameWidth + 12] = ' ';
    for (std::uint32_t byte = 0; byte < 4; ++byte)
        at[NameWidth + 13 + byte] = ListingCharacters[(word >> (8 * byte)) & 0xFF];
    at[NameWidth + 17] = ' ';
}

// What follows the decoded text: the annotations of the options (the words around the
// line from code when they need them), then a user's comment, which never replaces them.
void AppendAfterDecodedText(std::string& text, const TAccess& image, TCodeWindow& code,
                            const TR3000& decoder, const TDecodingOptions& options,
                            std::string_view comment, TNameFingers* fingers) {
    AppendAnnotation(text, image, code, decoder, options, fingers);
    if (!comment.empty()) {
        text.append("  ; ");
        text.append(comment);
    }
}

// Where lines go as they are built: straight into the writer's buffer.
class TWriterLines {
public:
    explicit TWriterLines(TTextFileWriter& out) : Out(out) {}
    char* Reserve(std::size_t count) { return Out.Reserve(count); }
    void Advance(std::size_t count) { Out.Advance(count); }
    void Append(std::string_view text) { Out.Write(text); }

private:
    TTextFileWriter& Out;
};

// Or into a chunk of text that a thread builds for the writing one, its storage kept for
// the next chunk: grown as needed, never shrunk.
class TChunkText {
public:
    void Clear() { Used = 0; }
    std::string_view View() const { return {Storage.data(), Used}; }
    char* Reserve(std::size_t count) {
        if (Storage.size() - Used < count)
            Storage.resize(std::max(Storage.size() * 2, Used + count));
        return Storage.data() + Used;
    }
    void Advance(std::size_t count) { Used += count; }
    void Append(std::string_view text) {
        std::memcpy(Reserve(text.size()), text.data(), text.size());
        Used += text.size();
    }

private:
    std::string Storage;
    std::size_t Used = 0;
};

// Where a run of lines reads its words and names: a part of a listing that one thread
// builds. Each thread has its own decoder, words and names; none changes the image.
struct TLineSource {
    TLineSource(const TAccess& image, TR3000& decoder, const TDecodingOptions& options,
                const TWordReader& reader)
        : Image(image), Decoder(decoder), Options(options), Reader(reader), Fingers(image),
          TargetFingers(image) {}

    const TAccess& Image;
    TR3000& Decoder;
    const TDecodingOptions& Options;
    const TWordReader& Reader;
    // The lines' own names and comments, and the names of the addresses the annotations
    // point to, each run in its own order.
    TNameFingers Fingers;
    TNameFingers TargetFingers;
    // The addresses from QuietFrom up to (not including) QuietUntil have no name and no
    // comment, as the last lookup found: their lines ask for none.
    std::uint64_t QuietFrom = 1;
    std::uint64_t QuietUntil = 0;
    // What the options and a comment add to a line, kept for its storage.
    std::string After;
};

// Appends the lines of count words from first on to lines, each with its line end. The
// annotations that read a line's neighbours take them from a window loaded at the run's
// first line and moved along with the lines, which reads each word once; what a line gets
// does not depend on where its run began.
template <typename TLines>
void AppendLines(TLines& lines, TLineSource& source, std::uint32_t first, std::uint32_t count) {
    const TAccess& image = source.Image;
    const TDecodingOptions& options = source.Options;
    TR3000& decoder = source.Decoder;
    // However the run ends, a write failing included, the decoder lets go of the room it
    // was given in the lines, which may move as they grow or go with the writer.
    struct TRelease {
        TR3000& Decoder;
        ~TRelease() { Decoder.ReleaseText(); }
    } release{decoder};
    TCodeWindow code;
    const bool window = options.Bios || options.Pairs;
    if (window) code.Load(image, first);
    std::uint32_t address = first;
    for (std::uint32_t line = 0; line < count; ++line, address += 4) {
        const std::uint32_t word = window ? code.Word(0) : source.Reader.Word(address);
        std::string_view name;
        std::string_view comment;
        if (address < source.QuietFrom || address >= source.QuietUntil) {
            const TLineNames names = LineNames(image, address, source.Fingers);
            name = names.Name;
            comment = names.Comment;
            source.QuietFrom = std::uint64_t{address} + 1;
            source.QuietUntil = names.NextNamed;
        }
        char* at = lines.Reserve(LineRoom);
        PutFixedColumns(at, address, word, name);
        decoder.InstrAddress = address;
        decoder.InstrWord = word;
        decoder.DecodeInto(at + FixedColumns);
        std::size_t length = FixedColumns + decoder.Text().size();
        if (options.Any() || !comment.empty()) {
            source.After.clear();
            AppendAfterDecodedText(source.After, image, code, decoder, options, comment,
                                   &source.TargetFingers);
            if (!source.After.empty()) {
                lines.Advance(length);
                source.After.append("\r\n");
                lines.Append(source.After);
                if (window) code.Next(image);
                continue;
            }
        }
        at[length++] = '\r';
        at[length++] = '\n';
        lines.Advance(length);
        if (window) code.Next(image);
    }
}

// How many lines a listing from start has: one per word from start up to the last word
// that starts below HighAddress, by the signed difference, so also for a range that wraps
// past 0xFFFFFFFF.
std::uint32_t LineCount(const TAccess& image, std::uint32_t start) {
    if (SignedDifference(start, image.HighAddress) >= 0) return 0;
    const std::uint64_t span = image.HighAddress - start; // 1 to 2^31
    return static_cast<std::uint32_t>((span + 3) / 4);
}

void WriteOneThread(TTextFileWriter& out, TLineSource& source, std::uint32_t start,
                    std::uint32_t count) {
    TWriterLines lines(out);
    AppendLines(lines, source, start, count);
}

// Two threads: the chunks of plan.ChunkLines lines are built in turn by this thread (the
// even ones) and a worker (the odd ones), into buffers each keeps and reuses; this thread
// writes every chunk in order. A failure to write stops the worker before it is reported;
// a failure of the worker is reported here.
class TTwoThreads {
public:
    TTwoThreads(TTextFileWriter& out, TLineSource& own, TLineSource& other, std::uint32_t start,
                std::uint32_t count, std::uint32_t chunkLines)
        : Out(out), Own(own), Other(other), Start(start), Count(count), ChunkLines(chunkLines),
          Chunks((static_cast<std::uint64_t>(count) + chunkLines - 1) / chunkLines) {}

    void Run() {
        std::thread worker;
        try {
            worker = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread to be had: this one builds every chunk, nothing being written yet.
            TChunkText text;
            for (std::uint64_t chunk = 0; chunk < Chunks; ++chunk) {
                text.Clear();
                Build(text, Own, chunk);
                Out.Write(text.View());
            }
            return;
        }
        // Whatever ends the writing, the worker stops and is joined first.
        struct TJoin {
            TTwoThreads& Threads;
            std::thread& Worker;
            ~TJoin() {
                {
                    const std::lock_guard lock(Threads.Lock);
                    Threads.Stopped = true;
                }
                Threads.Changed.notify_all();
                Worker.join();
            }
        } join{*this, worker};

        TChunkText own;
        for (std::uint64_t chunk = 0; chunk < Chunks; ++chunk) {
            if (chunk % 2 == 0) {
                own.Clear();
                Build(own, Own, chunk);
                Out.Write(own.View());
                continue;
            }
            TSlot& slot = Slots[(chunk / 2) % 2];
            {
                std::unique_lock lock(Lock);
                Changed.wait(lock, [&] { return slot.Full || WorkerError; });
                if (!slot.Full) std::rethrow_exception(WorkerError);
            }
            Out.Write(slot.Text.View());
            {
                const std::lock_guard lock(Lock);
                slot.Full = false;
            }
            Changed.notify_all();
        }
    }

private:
    struct TSlot {
        TChunkText Text;
        bool Full = false;
    };

    void Build(TChunkText& text, TLineSource& source, std::uint64_t chunk) {
        const std::uint64_t first = chunk * ChunkLines;
        const auto lines =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(ChunkLines, Count - first));
        AppendLines(text, source, Start + 4 * static_cast<std::uint32_t>(first), lines);
    }

    void Work() {
        try {
            for (std::uint64_t chunk = 1; chunk < Chunks; chunk += 2) {
                TSlot& slot = Slots[(chunk / 2) % 2];
                {
                    std::unique_lock lock(Lock);
                    Changed.wait(lock, [&] { return !slot.Full || Stopped; });
                    if (Stopped) return;
                }
                slot.Text.Clear();
                Build(slot.Text, Other, chunk);
                {
                    const std::lock_guard lock(Lock);
                    slot.Full = true;
                }
                Changed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(Lock);
                WorkerError = std::current_exception();
            }
            Changed.notify_all();
        }
    }

    TTextFileWriter& Out;
    TLineSource& Own;
    TLineSource& Other;
    const std::uint32_t Start;
    const std::uint32_t Count;
    const std::uint32_t ChunkLines;
    const std::uint64_t Chunks;
    std::mutex Lock;
    std::condition_variable Changed;
    TSlot Slots[2];
    bool Stopped = false;
    std::exception_ptr WorkerError;
};

} // namespace

void BuildListingLine(std::string& line, const TAccess& image, TR3000& decoder,
                      std::uint32_t address, const TDecodingOptions& options) {
    decoder.Options = options;
    const std::uint32_t word = TWordReader(image).WordByBytes(address);
    char columns[FixedColumns];
    PutFixedColumns(columns, address, word, EffectiveName(image, address));
    line.assign(columns, FixedColumns);
    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    line.append(decoder.DecodedText);
    const std::string_view comment = CommentAt(image, address);
    if (options.Any() || !comment.empty()) {
        TCodeWindow code;
        AppendAfterDecodedText(line, image, code, decoder, options, comment, nullptr);
    }
}

void WriteListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                  std::uint32_t alignment, const TDecodingOptions& options) {
    WriteListing(out, image, decoder, alignment, options, TListingPlan{});
}

void WriteListing(TTextFileWriter& out, const TAccess& image, TR3000& decoder,
                  std::uint32_t alignment, const TDecodingOptions& options,
                  const TListingPlan& plan) {
    // Set once: setting them for every line cost the listing several per cent.
    decoder.Options = options;
    const std::uint32_t start = ListingStart(image, alignment);
    const std::uint32_t count = LineCount(image, start);
    const TWordReader reader(image);
    TLineSource own(image, decoder, options, reader);
    const std::uint32_t chunkLines = std::max<std::uint32_t>(plan.ChunkLines, 1);
    if (plan.Threads < 2 || count <= chunkLines) {
        WriteOneThread(out, own, start, count);
        return;
    }
    TR3000 otherDecoder;
    otherDecoder.Options = options;
    // Made here, before the worker runs: making fingers brings the image's indexes up to
    // date, the one change a lookup makes.
    TLineSource other(image, otherDecoder, options, reader);
    TTwoThreads(out, own, other, start, count, chunkLines).Run();
}

void SaveWholeText(const std::string& fileName,
                   const std::function<void(TTextFileWriter&)>& write) {
    // Only something that is a file and not a stream can be replaced by a rename; a
    // folder is left to the replacement, which refuses it.
    struct stat target {};
    const bool stream = ::stat(fileName.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
                        !S_ISDIR(target.st_mode);
    if (!stream) {
        ReplaceTextFile(fileName, write);
        return;
    }
    TTextFileWriter out;
    out.Rewrite(fileName);
    write(out);
    out.Close();
}

void SaveListing(const std::string& fileName, const TAccess& image, TR3000& decoder,
                 std::uint32_t alignment, const TDecodingOptions& options) {
    SaveWholeText(fileName, [&](TTextFileWriter& out) {
        WriteListing(out, image, decoder, alignment, options);
    });
}

} // namespace kelpo
