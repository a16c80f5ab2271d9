/*
 * Parses kelpo-list's argv into a TListOptions, and throws TListUsageError with a message for any
 * argument that cannot be used. ParseListArguments reads the options in one pass. The value lambda
 * takes each option's value from the following argument, and the small Parse helpers convert and
 * check it. The first non-option argument is the input, and any further ones are kept aside. After
 * the pass it settles what depends on the whole command line, in this order: the --range text, the
 * --gdb input, the --diff file list, --gas, the disc-only outputs, and last --disc, the one place
 * where Kind becomes Disc.
 */
#include "app/cmdline/ListArguments.h"

#include <algorithm>
#include <string_view>

#include "analysis/navigation/AddressEntry.h"

namespace kelpo {

const char* const ListUsage =
    "Usage: kelpo-list [--raw | --psx | --ram | --elf | --disc | --base ADDRESS]\n"
    "                  [--align N] [-M LIST] [--symbols FILE]... [-o OUT] FILE\n";

// Begins with further usage lines aligned under ListUsage, one for each way of running kelpo-list,
// before the description of the options.
const char* const ListHelp =
    "       kelpo-list [options] --xrefs ADDRESS FILE\n"
    "       kelpo-list [options] --functions FILE\n"
    "       kelpo-list [options] --jump-tables FILE\n"
    "       kelpo-list [--raw | --psx | --ram | --elf] [--symbols FILE]... --gas [-o OUT] FILE\n"
    "       kelpo-list [options] --disc-file PATH IMAGE\n"
    "       kelpo-list --disc-files [-o OUT] IMAGE\n"
    "       kelpo-list --extract PATH [-o OUT] IMAGE\n"
    "       kelpo-list [options] --gdb HOST:PORT [--range START,SIZE]\n"
    "       kelpo-list [--raw | --psx | --ram | --elf] --diff [-o OUT] FILE_A FILE_B [FILE_C]...\n"
    "\n"
    "Writes the assembly listing of FILE, the same listing that \"Save Assembly\" in a\n"
    "disassembly window of Kelpo writes: one line per 32-bit word of the image, from its\n"
    "lowest address to the last word that starts below its highest address. Each line\n"
    "holds the symbol name (8 columns), \":  \", the address in 8 hex digits, two spaces,\n"
    "the word's four bytes as characters (\".\" for bytes outside 32..126), a space and\n"
    "the MIPS R3000 instruction. Lines end with CR LF.\n"
    "\n"
    "Options:\n"
    "  --raw       load FILE as raw bytes at address 0\n"
    "  --psx       load FILE as a PS-X EXE at the load address in its header, with the\n"
    "              header values as symbols; a file without the \"PS-X EXE\" magic is\n"
    "              listed with a warning, a text segment above 8 MiB is refused\n"
    "  --ram       load FILE as a RAM dump at 0x80000000: exactly 2,097,152 bytes (a\n"
    "              console's main memory) or 8,388,608 (a development console's)\n"
    "  --elf       load FILE as a 32-bit little-endian MIPS ELF executable: its loadable\n"
    "              segments at their addresses (at most 8 MiB from the lowest to the end\n"
    "              of the highest; gaps read 0), the entry point named pc0 and the names\n"
    "              of its symbol table\n"
    "              Without any of them, a file that begins with the bytes \"PS-X EXE\"\n"
    "              loads as a PS-X EXE, one that begins with 7F \"ELF\" as an ELF file,\n"
    "              a disc image (below) as --disc, any other file of exactly 2,097,152 or\n"
    "              8,388,608 bytes as a RAM dump, and the rest as raw bytes.\n"
    "  --base ADDRESS\n"
    "              load FILE as raw bytes at ADDRESS (hexadecimal, with or without 0x)\n"
    "              instead of 0, as an overlay lies in memory; implies --raw\n"
    "  --disc      FILE is a disc image: list its boot executable, the file that the\n"
    "              BOOT line of SYSTEM.CNF names (PSX.EXE without one), loaded as that\n"
    "              file extracted would load. A disc image is a CUE sheet with its track\n"
    "              files (the first track MODE2/2352, MODE1/2352 or MODE1/2048), raw\n"
    "              2,352-byte sectors, or 2,048-byte sectors (.iso), told by content\n"
    "  --disc-file PATH\n"
    "              FILE is a disc image: list its file PATH ('/' or '\\' between names,\n"
    "              case and \";1\" do not matter), loaded as --raw, --psx, --ram, --elf or\n"
    "              --base say, or as its content shows. A Form 2 file (XA audio, video)\n"
    "              is refused\n"
    "  --disc-files\n"
    "              instead of a listing, the disc image's files: one line each, \"LBA SIZE\n"
    "              PATH\", LBA (its first sector) and SIZE (in bytes) in decimal, PATH\n"
    "              from the root with '/' between names and without \";1\", in the order\n"
    "              of the directory records, each folder's files before its subfolders';\n"
    "              lines end with LF\n"
    "  --extract PATH\n"
    "              instead of a listing, the bytes of the disc image's file PATH (2,336\n"
    "              a sector for a Form 2 file, as disc extractors write it)\n"
    "  --align N   start N bytes (0, 1, 2 or 3) past the lowest address, as a window\n"
    "              whose current address has that offset modulo 4 does; default 0\n"
    "  -M LIST     decode for the PlayStation, as the options in LIST say, separated by\n"
    "              commas (also -MLIST; -M may be given more than once):\n"
    "                gte    the GTE's commands and register names, CTCz, BCzF, BCzT, RFE\n"
    "                bios   calls into the BIOS named: \"  ; A(3Fh) printf\"\n"
    "                pairs  addresses built by LUI and a low half: \"  ; 0x80012340\"\n"
    "                names  symbol names after targets and addresses: \" <main>\"\n"
    "                psx    all four\n"
    "                simple MOVE, LI, B, BAL, BEQZ, BNEZ, NEGU, NOT and NOP for the\n"
    "                       words they stand for, a delay slot's text one space in\n"
    "                struct the program's structure, found from its words: names for\n"
    "                       what has none (func_80012340, jtbl_80045678, D_80045678,\n"
    "                       BIOS stubs by their function), data as \".word 0x12345678\",\n"
    "                       strings as \".ascii \"abcd\"\", jump tables as \".word\" of\n"
    "                       their targets, and on each function's first line\n"
    "                       \"  ; function NAME, SIZE bytes\" (SIZE in decimal)\n"
    "              Without -M every word reads as on the R3000 alone.\n"
    "  --symbols SYMFILE\n"
    "              take names (and comments) from a symbol file; may be given more than\n"
    "              once, the files are applied in the order given. The format is told\n"
    "              from the content: address lists (\"80010000 main\", as the debugging\n"
    "              emulators and Kelpo's \"Save Symbols\" write them), the SDK linker's\n"
    "              map file, symbol_addrs.txt, nm output, ELF files and MND files. A\n"
    "              name from a symbol file wins over a header value, a later file over an\n"
    "              earlier one, and a name of the user's own (saved by Kelpo) over both.\n"
    "              The user's comments are appended to their lines after \"  ; \".\n"
    "              Lines of a text file that cannot be read are skipped and reported on\n"
    "              standard error; a file that cannot be read at all stops kelpo-list.\n"
    "  --xrefs ADDRESS\n"
    "              instead of the whole listing, the lines of the words that refer to\n"
    "              ADDRESS (hexadecimal, with or without 0x): branches and jumps whose\n"
    "              target it is, and LUI pairs that build it (the rule of -M pairs),\n"
    "              found among the words at the lowest address + 4k whatever --align\n"
    "              says, one listing line each in the image's order, decoded as -M says\n"
    "              (with gte, BCzF and BCzT count as branches). No line when nothing\n"
    "              refers to it; the same list as \"References to Here\" in a window\n"
    "  --functions instead of the whole listing, the functions that the structure\n"
    "              analysis finds (as -M struct): one line each, in address order,\n"
    "              \"ADDRESS SIZE NAME\", ADDRESS and SIZE (in bytes) as eight upper-case\n"
    "              hex digits, NAME the name shown there; lines end with LF\n"
    "  --jump-tables\n"
    "              instead of the whole listing, the jump tables it finds: one line each,\n"
    "              in address order, \"TABLE ENTRIES JR TARGET...\": the table's address,\n"
    "              its number of entries in decimal, the address of the JR that uses it\n"
    "              and each entry's target, addresses in eight upper-case hex digits;\n"
    "              lines end with LF. --xrefs, --functions and --jump-tables exclude\n"
    "              one another\n"
    "  --gas       instead of the listing, assembly for GNU as that gives the image's\n"
    "              bytes again, from its lowest address to its highest (a PS-X EXE's text\n"
    "              segment): its first lines are the commands that rebuild it, as\n"
    "              \"# rebuild: COMMAND\", run in a folder holding the file as out.s (they\n"
    "              need Debian's binutils-mipsel-linux-gnu) and making out.bin. Functions,\n"
    "              branch and jump targets, jump tables and the addresses of LUI pairs\n"
    "              are labels, the names of the image and of the symbol files among them,\n"
    "              so the code can be assembled at another address: the load address is\n"
    "              written once, in the second command. Not with --align or -M\n"
    "  --diff      instead of the listing, where the files differ, each loaded as its\n"
    "              kind (--raw, --psx, --ram or --elf apply to all): one line per run of\n"
    "              consecutive differing addresses, \"FIRST LENGTH BYTES...\": FIRST in\n"
    "              eight upper-case hex digits, LENGTH in decimal, then each file's bytes\n"
    "              there in upper-case hex without spaces (the first 16, then \"...\"),\n"
    "              or \"--\" for a file that does not hold them; lines end with LF.\n"
    "              With three or more files, an address is listed where every file\n"
    "              differs from the one before it (changed, then changed again). Not\n"
    "              with --align, -M or --symbols; excludes --xrefs, --functions,\n"
    "              --jump-tables and --gas\n"
    "  -o OUT      write the listing to the file OUT, replacing it if it exists;\n"
    "              without -o the listing goes to standard output\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version of kelpo-list and exit\n"
    "  --gdb HOST:PORT\n"
    "              instead of FILE, the memory of a running target, read once from the\n"
    "              GDB stub of an emulator at HOST:PORT (often 127.0.0.1:2345 or port\n"
    "              3333): kelpo-list connects, stops the target if it runs, reads the\n"
    "              range, lists it as it lists a raw file at the range's start, and\n"
    "              detaches, which lets the target go on. Each wait for the stub is\n"
    "              bounded (3 seconds to connect, 2 for each reply, 5 for a stop). Not\n"
    "              with --raw, --psx, --ram or --elf\n"
    "  --range START,SIZE\n"
    "              the memory --gdb reads: SIZE bytes (at most 0x800000, 8 MiB) from\n"
    "              START on, both hexadecimal with or without 0x; default\n"
    "              0x80000000,0x200000 (a console's 2 MiB of main memory)\n"
    "  --          end of options; the next argument is FILE\n"
    "\n"
    "Raw files and PS-X EXEs of up to 2,000,000 bytes can be loaded. Problems go to\n"
    "standard error in the program's own words, for example \"File Too Large.\",\n"
    "\"Cant open file\", \"File not found\", \"File access denied\" or \"Disk full\";\n"
    "an ELF file that cannot be loaded says why (\"Cant load ELF file: ...\"), and so\n"
    "does a disc image (\"Cant read disc image: ...\"). Entries of a disc that are\n"
    "passed over are reported on standard error, and the rest is used.\n"
    "\n"
    "Exit status: 0 when the listing (or the assembly) was written, 1 when the file or a\n"
    "symbol file could not be loaded, the stub could not be read or the listing could\n"
    "not be written (a file OUT that was there stays as it was), 2 for bad arguments.\n"
    "With --diff, 0 when the comparison was written, whatever differs.\n";

namespace {

// Adds the comma-separated names in list to decoding through AddDecodingOptions. A name it refuses
// comes back in badName, and the error shows it together with DecodingOptionNames.
void AddDecoding(std::string_view list, TDecodingOptions& decoding) {
    std::string badName;
    if (!AddDecodingOptions(list, decoding, badName))
        throw TListUsageError{"unknown decoding option '" + badName +
                              "' in -M (known: " + std::string(DecodingOptionNames) + ")"};
}

// Reads the --xrefs address with ReadHexAddress. A text it refuses becomes a usage error that
// quotes it.
std::uint32_t ParseReferencedAddress(std::string_view text) {
    const std::optional<std::uint32_t> address = ReadHexAddress(text);
    if (!address)
        throw TListUsageError{"--xrefs takes an address of up to eight hexadecimal digits, not '" +
                              std::string(text) + "'"};
    return *address;
}

// Reads the address the same way as ParseReferencedAddress, but the error names --base.
std::uint32_t ParseBase(std::string_view text) {
    const std::optional<std::uint32_t> address = ReadHexAddress(text);
    if (!address)
        throw TListUsageError{"--base takes an address of up to eight hexadecimal digits, not '" +
                              std::string(text) + "'"};
    return *address;
}

// Serves both --disc-file and --extract, so option supplies the name for the message. A non-empty
// path is copied as given.
std::string ParseDiscPath(std::string_view option, std::string_view text) {
    if (text.empty()) throw TListUsageError{std::string(option) + " needs a path on the disc"};
    return std::string(text);
}

// Wraps ReadGdbEndpoint, and uses the problem it reports unchanged as the usage error's text.
TGdbEndpoint ParseEndpoint(std::string_view text) {
    std::string problem;
    const std::optional<TGdbEndpoint> endpoint = ReadGdbEndpoint(text, problem);
    if (!endpoint) throw TListUsageError{problem};
    return *endpoint;
}

// Accepts a single digit from 0 to 3: "2" gives 2, while "02", "4" and "" are refused.
std::uint32_t ParseAlignment(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '3')
        throw TListUsageError{"--align takes 0, 1, 2 or 3, not '" + std::string(text) + "'"};
    return static_cast<std::uint32_t>(text[0] - '0');
}

} // namespace

// The Given flags record which options appeared, so that the checks after the loop can refuse
// combinations the values alone cannot show. For example, --align 0 leaves Alignment at its
// default, and only alignGiven reveals it.
TListOptions ParseListArguments(int argc, char** argv) {
    TListOptions options;
    bool inputGiven = false;
    bool optionsEnded = false;
    bool alignGiven = false;
    bool decodingGiven = false;
    bool discGiven = false;
    bool baseGiven = false;
    std::optional<std::string> range;
    bool diff = false;
    std::vector<std::string> moreInputs;
    // value advances the caller's index past the option's value, so the loop's ++index then moves
    // beyond both. The value is whatever argument follows, even one that starts with a dash, and
    // an option in the last place has none.
    auto value = [&](int& index, std::string_view option) -> std::string_view {
        if (index + 1 >= argc) throw TListUsageError{std::string(option) + " needs a value"};
        return argv[++index];
    };
    // Refuses two different image kinds but allows the same one twice. std::minmax orders the pair
    // by the enumeration's order, so "--raw --psx" and "--psx --raw" produce the same message.
    auto setKind = [&](TImageKind kind) {
        if (options.Kind != TImageKind::Detect && options.Kind != kind) {
            const auto [first, second] = std::minmax(options.Kind, kind);
            throw TListUsageError{"--" + std::string(ImageKindName(first)) + " and --" +
                                  std::string(ImageKindName(second)) + " cannot be given together"};
        }
        options.Kind = kind;
    };
    // What to list instead of the whole listing: one thing at a time.
    std::string_view what;
    // what holds the first of the outputs that exclude one another: --disc-files, --extract,
    // --gas, --diff, --xrefs, --functions and --jump-tables. The same option again passes, and any
    // other one throws, naming both in the order given.
    auto setWhat = [&](std::string_view option) {
        if (!what.empty() && what != option)
            throw TListUsageError{std::string(what) + " and " + std::string(option) +
                                  " cannot be given together"};
        what = option;
    };
    // argv[0] is the program's name, so the scan starts at 1.
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        // A lone "-" is not an option, and after "--" nothing is, so such arguments count as
        // inputs.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--")
                optionsEnded = true;
            else if (argument == "-h" || argument == "--help")
                options.Help = true;
            else if (argument == "--version")
                options.Version = true;
            else if (argument == "--raw")
                setKind(TImageKind::Raw);
            else if (argument == "--psx")
                setKind(TImageKind::Psx);
            else if (argument == "--ram")
                setKind(TImageKind::Ram);
            else if (argument == "--elf")
                setKind(TImageKind::Elf);
            else if (argument == "--disc")
                discGiven = true;
            else if (argument == "--base") {
                // This check comes before setKind, so a conflict with an earlier --psx, --ram or
                // --elf names --base rather than --raw. --raw before or after --base agrees with
                // it.
                if (options.Kind != TImageKind::Detect && options.Kind != TImageKind::Raw)
                    throw TListUsageError{"--" + std::string(ImageKindName(options.Kind)) +
                                          " and --base cannot be given together"};
                setKind(TImageKind::Raw);
                options.Base = ParseBase(value(index, argument));
                // baseGiven is kept apart from Kind == Raw, because plain --raw is allowed where
                // --base is refused.
                baseGiven = true;
            } else if (argument == "--disc-file")
                options.DiscFile = ParseDiscPath(argument, value(index, argument));
            else if (argument == "--disc-files") {
                // --disc-file, just above, is not among the exclusive outputs: it only picks which
                // file on the disc is loaded.
                setWhat("--disc-files");
                options.DiscFiles = true;
            } else if (argument == "--extract") {
                setWhat("--extract");
                options.Extract = ParseDiscPath(argument, value(index, argument));
            } else if (argument == "--gdb") {
                // A repeated --gdb replaces the endpoint in the same TLiveTarget, so the last
                // endpoint wins.
                const TGdbEndpoint endpoint = ParseEndpoint(value(index, argument));
                if (!options.Live) options.Live.emplace();
                options.Live->Endpoint = endpoint;
            } else if (argument == "--range")
                range = value(index, argument);
            else if (argument == "--align") {
                // A later --align replaces an earlier one, and alignGiven stays set.
                options.Alignment = ParseAlignment(value(index, argument));
                alignGiven = true;
            } else if (argument == "--gas") {
                setWhat("--gas");
                options.Gas = true;
            } else if (argument == "--diff") {
                setWhat("--diff");
                diff = true;
            } else if (argument == "--xrefs") {
                // The value is the next argument whatever it is. In "--xrefs --functions", the
                // text "--functions" is read as the address and refused by ParseReferencedAddress.
                setWhat("--xrefs");
                options.ReferencesTo = ParseReferencedAddress(value(index, argument));
            } else if (argument == "--functions") {
                setWhat("--functions");
                options.Functions = true;
            } else if (argument == "--jump-tables") {
                setWhat("--jump-tables");
                options.JumpTables = true;
            } else if (argument == "--symbols") {
                // Symbol files are kept in the order given, and an empty name is refused.
                options.SymbolFiles.emplace_back(value(index, argument));
                if (options.SymbolFiles.back().empty())
                    throw TListUsageError{"--symbols needs a file name"};
            } else if (argument == "-M") {
                // An exact "-M" must be tested before the starts_with case below, which would also
                // match it and take an empty list instead of the next argument. Every -M adds to
                // the same Decoding, so several of them accumulate.
                AddDecoding(value(index, argument), options.Decoding);
                decodingGiven = true;
            } else if (argument.starts_with("-M")) {
                // The -MLIST form: everything after the first two characters is the list, so
                // "-Mgte,bios" gives "gte,bios".
                AddDecoding(argument.substr(2), options.Decoding);
                decodingGiven = true;
            } else if (argument == "-o") {
                // Assigning the string_view copies the value into OutputName. An empty name is
                // then refused.
                options.OutputName = value(index, argument);
                if (options.OutputName.empty()) throw TListUsageError{"-o needs a file name"};
            } else
                throw TListUsageError{"unknown option '" + std::string(argument) + "'"};
            continue;
        }
        // Inputs after the first are collected rather than refused here, because only --diff can
        // use them, and it may still come later.
        if (inputGiven) {
            moreInputs.emplace_back(argument);
            continue;
        }
        // argument views argv, and assigning it copies it into InputName. Unlike kelpo's FILE, an
        // empty argument is accepted here.
        options.InputName = argument;
        inputGiven = true;
    }
    // Checked after the loop, so --range may come before --gdb. ReadLiveRange writes First and
    // Size into the target, or fills problem.
    if (range) {
        if (!options.Live) throw TListUsageError{"--range needs --gdb"};
        std::string problem;
        if (!ReadLiveRange(*range, options.Live->First, options.Live->Size, problem))
            throw TListUsageError{problem};
    }
    // With --gdb the input must come from nowhere else. Without it, a FILE is required unless
    // --help or --version was asked for.
    if (options.Live) {
        // The target's memory is the input: no file, and no kind to load one as.
        if (inputGiven) throw TListUsageError{"--gdb and FILE cannot be given together"};
        // --base is checked by its own flag because it leaves Kind at Raw, which the Kind check
        // below would report as --raw.
        if (baseGiven) throw TListUsageError{"--gdb and --base cannot be given together"};
        // Each disc option is refused under its own name. The pairs of flag and name keep the four
        // checks in one loop.
        for (const auto& [given, option] :
             {std::pair{discGiven, "--disc"}, std::pair{options.DiscFile.has_value(), "--disc-file"},
              std::pair{options.DiscFiles, "--disc-files"},
              std::pair{options.Extract.has_value(), "--extract"}})
            if (given)
                throw TListUsageError{std::string("--gdb and ") + option +
                                      " cannot be given together"};
        // An explicit --raw, --psx, --ram or --elf conflicts with listing the target's memory.
        if (options.Kind != TImageKind::Detect)
            throw TListUsageError{"--" + std::string(ImageKindName(options.Kind)) +
                                  " and --gdb cannot be given together"};
    } else if (!options.Help && !options.Version && !inputGiven)
        throw TListUsageError{"no FILE given"};
    // The first input and the collected extras become DiffNames in command-line order: "--diff a b
    // c" gives a, b, c, compared in that order.
    if (diff) {
        if (inputGiven) options.DiffNames.push_back(options.InputName);
        options.DiffNames.insert(options.DiffNames.end(), moreInputs.begin(), moreInputs.end());
        // A comparison reads bytes only: nothing of the listing's decoding applies to it.
        if (!options.Help && !options.Version && options.DiffNames.size() < 2)
            throw TListUsageError{"--diff needs at least two files"};
        // --help and --version skip only the count of files. The conflicts below are refused even
        // with them.
        if (alignGiven) throw TListUsageError{"--diff and --align cannot be given together"};
        if (decodingGiven) throw TListUsageError{"--diff and -M cannot be given together"};
        if (!options.SymbolFiles.empty())
            throw TListUsageError{"--diff and --symbols cannot be given together"};
        // Files on disk only: a disc's files and a target's memory are listed, not compared.
        for (const auto& [given, option] :
             {std::pair{options.Live.has_value(), "--gdb"},
              std::pair{options.DiscFile.has_value(), "--disc-file"},
              std::pair{options.DiscFiles, "--disc-files"},
              std::pair{options.Extract.has_value(), "--extract"}})
            if (given)
                throw TListUsageError{std::string("--diff and ") + option +
                                      " cannot be given together"};
    } else if (!moreInputs.empty()) {
        // Without --diff, a second input is refused only now, once it is certain that no --diff
        // follows it.
        throw TListUsageError{"only one FILE can be listed at a time"};
    }
    // --gas remains allowed with --symbols and a kind; only --align and -M are refused.
    if (options.Gas) {
        // The assembly has its own form: nothing of the listing's applies to it (the other
        // choices of what to write are refused as they are given).
        if (alignGiven) throw TListUsageError{"--gas and --align cannot be given together"};
        // -M is refused through decodingGiven rather than through Decoding's content, since an -M
        // list may leave the options unchanged.
        if (decodingGiven) throw TListUsageError{"--gas and -M cannot be given together"};
    }
    // These outputs read the disc image itself, so every option that loads or lists an image is
    // refused under its own name.
    if (options.DiscFiles || options.Extract) {
        // Bytes or names from the disc, no image: nothing of a load or a listing applies.
        const std::string option = options.DiscFiles ? "--disc-files" : "--extract";
        const auto refuse = [&](bool given, std::string_view other) {
            if (given)
                throw TListUsageError{option + " and " + std::string(other) +
                                      " cannot be given together"};
        };
        refuse(options.DiscFile.has_value(), "--disc-file");
        refuse(baseGiven, "--base");
        // The kind's name is built even when Kind is Detect, but refuse throws only when a kind
        // was set.
        refuse(options.Kind != TImageKind::Detect, "--" + std::string(ImageKindName(options.Kind)));
        refuse(alignGiven, "--align");
        refuse(decodingGiven, "-M");
        refuse(!options.SymbolFiles.empty(), "--symbols");
    } else if (discGiven && !options.DiscFile) {
        if (baseGiven) throw TListUsageError{"--disc and --base cannot be given together"};
        if (options.Kind != TImageKind::Detect)
            throw TListUsageError{"--" + std::string(ImageKindName(options.Kind)) +
                                  " and --disc cannot be given together"};
        options.Kind = TImageKind::Disc;
    }
    // With --help or --version the options come back even without an input, and the caller acts on
    // those flags.
    return options;
}

} // namespace kelpo
