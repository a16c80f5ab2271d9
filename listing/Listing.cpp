#include "listing/Listing.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>

#include "annotate/Annotate.h"
#include "annotate/CodeWindow.h"
#include "hextext/HexText.h"
#include "image/Access.h"
#include "image/EffectiveNames.h"
#include "image/WordReader.h"
#include "r3000/R3000.h"
#include "runtime/FileIO.h"
#include "runtime/FileReplace.h"

namespace kelpo {

namespace {

constexpr std::size_t NameWidth = 8;
// Name, ":  ", address, "  ", four characters, " ": the columns before the decoded text.
constexpr std::size_t FixedColumns = NameWidth + 3 + 8 + 2 + 4 + 1;
char ListingCharacter(std::uint8_t byte) {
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

// Appends the line of the word at address, up to the end of its decoded text, to text,
// decoded with the decoder's options and with the name given. Built into its callers, so
// that a listing without options runs the code it always ran.
[[gnu::always_inline]] inline void AppendDecodedLine(std::string& text, TR3000& decoder,
                                                     std::uint32_t address, std::uint32_t word,
                                                     std::string_view name) {
    // The fixed columns are written in place; growing the text within its storage is free.
    const std::size_t at = text.size();
    text.resize(at + FixedColumns);
    char* column = text.data() + at;
    // FitToWidth's rule, applied to the image's own name rather than a copy of it.
    std::memcpy(column, "        ", NameWidth);
    if (!name.empty()) std::memcpy(column, name.data(), std::min(name.size(), NameWidth));
    column += NameWidth;
    *column++ = ':';
    *column++ = ' ';
    *column++ = ' ';
    std::memcpy(column, THexDigits(address, 8).View().data(), 8);
    column += 8;
    *column++ = ' ';
    *column++ = ' ';
    for (std::uint32_t shift = 0; shift < 32; shift += 8)
        *column++ = ListingCharacter(static_cast<std::uint8_t>(word >> shift));
    *column = ' ';

    decoder.InstrAddress = address;
    decoder.InstrWord = word;
    decoder.Decode();
    text.append(decoder.DecodedText);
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

// Where a run of lines reads its words and names: a part of a listing that one thread
// builds. Each thread has its own decoder, words and names; none changes the image.
struct TLineSource {
    const TAccess& Image;
    TR3000& Decoder;
    const TDecodingOptions& Options;
    const TWordReader& Reader;
    // The lines' own names and comments, and the names of the addresses the annotations
    // point to, each run in its own order.
    TNameFingers Fingers;
    TNameFingers TargetFingers;
};

// Appends the lines of count words from first on to text, each with its line end, and
// hands text to emit after every line (the single thread writes line by line) or once at
// the end (a thread building a chunk). The annotations that read a line's neighbours take
// them from a window loaded at the run's first line and moved along with the lines, which
// reads each word once; what a line gets does not depend on where its run began.
template <typename TEmit>
void AppendLines(std::string& text, TLineSource& source, std::uint32_t first, std::uint32_t count,
                 TEmit&& emit) {
    const TAccess& image = source.Image;
    const TDecodingOptions& options = source.Options;
    TCodeWindow code;
    const bool window = options.Bios || options.Pairs;
    if (window) code.Load(image, first);
    std::uint32_t address = first;
    for (std::uint32_t line = 0; line < count; ++line, address += 4) {
        const std::uint32_t word = window ? code.Word(0) : source.Reader.Word(address);
        AppendDecodedLine(text, source.Decoder, address, word,
                          EffectiveName(image, address, source.Fingers));
        const std::string_view comment = CommentAt(image, address, source.Fingers);
        if (options.Any() || !comment.empty())
            AppendAfterDecodedText(text, image, code, source.Decoder, options, comment,
                                   &source.TargetFingers);
        text.append("\r\n");
        emit(text, false);
        if (window) code.Next(image);
    }
    emit(text, true);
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
    std::string line;
    line.reserve(128);
    AppendLines(line, source, start, count, [&](std::string& text, bool end) {
        if (end) return;
        out.Write(text);
        text.clear();
    });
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
            std::string text;
            for (std::uint64_t chunk = 0; chunk < Chunks; ++chunk) {
                text.clear();
                Build(text, Own, chunk);
                Out.Write(text);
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

        std::string own;
        for (std::uint64_t chunk = 0; chunk < Chunks; ++chunk) {
            if (chunk % 2 == 0) {
                own.clear();
                Build(own, Own, chunk);
                Out.Write(own);
                continue;
            }
            TSlot& slot = Slots[(chunk / 2) % 2];
            {
                std::unique_lock lock(Lock);
                Changed.wait(lock, [&] { return slot.Full || WorkerError; });
                if (!slot.Full) std::rethrow_exception(WorkerError);
            }
            Out.Write(slot.Text);
            {
                const std::lock_guard lock(Lock);
                slot.Full = false;
            }
            Changed.notify_all();
        }
    }

private:
    struct TSlot {
        std::string Text;
        bool Full = false;
    };

    void Build(std::string& text, TLineSource& source, std::uint64_t chunk) {
        const std::uint64_t first = chunk * ChunkLines;
        const auto lines =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(ChunkLines, Count - first));
        AppendLines(text, source, Start + 4 * static_cast<std::uint32_t>(first), lines,
                    [](std::string&, bool) {});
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
                slot.Text.clear();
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
    line.clear();
    const std::uint32_t word = TWordReader(image).WordByBytes(address);
    AppendDecodedLine(line, decoder, address, word, EffectiveName(image, address));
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
    TLineSource own{image, decoder, options, reader, TNameFingers(image), TNameFingers(image)};
    const std::uint32_t chunkLines = std::max<std::uint32_t>(plan.ChunkLines, 1);
    const unsigned threads =
        plan.Threads != 0 ? plan.Threads
        : count >= TListingPlan::TwoThreadsFrom && std::thread::hardware_concurrency() >= 2 ? 2
                                                                                            : 1;
    if (threads < 2 || count <= chunkLines) {
        WriteOneThread(out, own, start, count);
        return;
    }
    TR3000 otherDecoder;
    otherDecoder.Options = options;
    // Made here, before the worker runs: making fingers brings the image's indexes up to
    // date, the one change a lookup makes.
    TLineSource other{image,  otherDecoder,        options,
                      reader, TNameFingers(image), TNameFingers(image)};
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
