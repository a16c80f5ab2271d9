/*
 * Turns the arguments after kelpo's name into a TKelpoArguments, and throws TKelpoUsageError with
 * a message for anything it cannot use. ParseKelpoArguments walks the arguments once. Until "--",
 * an argument that starts with '-' and is longer than one character is an option, and any other
 * argument is the single FILE. Options it does not know are looked up in ToolkitOptions through
 * ToolkitOptionOf and skipped together with their values, which leaves them for the toolkit to
 * read. Rules that depend on several options are checked after the loop, once every argument has
 * been seen: --range needing --gdb, --gdb excluding FILE and a kind, and a kind or --symbols
 * needing a FILE.
 */
#include "app/cmdline/KelpoArguments.h"

#include <algorithm>
#include <string_view>

#include "analysis/navigation/AddressEntry.h"

namespace kelpo {

const char* const KelpoUsage =
    "Usage: kelpo [--raw | --psx | --ram | --elf | --disc | --base ADDRESS]\n"
    "             [--symbols SYMFILE]... [FILE]\n"
    "       kelpo --reset-settings [...]\n";

// Begins with a further usage line indented to follow KelpoUsage, so that for --help the two print
// as one block of usage lines before the description.
const char* const KelpoHelp =
    "       kelpo --gdb HOST:PORT [--range START,SIZE] [--symbols SYMFILE]...\n"
    "\n"
    "Starts Kelpo. With FILE, the program starts with it loaded and a disassembly window\n"
    "open on it; a file that cannot be loaded is reported in a message box and no window\n"
    "opens over it.\n"
    "\n"
    "Options:\n"
    "  --raw       load FILE as raw bytes at address 0\n"
    "  --psx       load FILE as a PS-X EXE at the load address in its header\n"
    "  --ram       load FILE as a RAM dump at 0x80000000\n"
    "  --elf       load FILE as a 32-bit little-endian MIPS ELF executable\n"
    "  --disc      open FILE as a disc image (a CUE sheet, raw 2,352-byte sectors or a\n"
    "              .iso): a Disc window over its files, and its boot executable loaded\n"
    "              with a disassembly window\n"
    "  --base ADDRESS\n"
    "              load FILE as raw bytes at ADDRESS (hexadecimal, with or without 0x);\n"
    "              implies --raw\n"
    "              Without any of them, the kind is told from the content as kelpo-list\n"
    "              tells it: \"PS-X EXE\" at the start, an ELF file's 7F \"ELF\", a disc\n"
    "              image by its CUE sheet, sector sync pattern or \"CD001\", a RAM dump by\n"
    "              its exact size, and raw bytes for the rest.\n"
    "  --symbols SYMFILE\n"
    "              import names (and comments) from a symbol file into the loaded image,\n"
    "              as \"Load Symbols...\" does; may be given more than once\n"
    "  --gdb HOST:PORT\n"
    "              instead of FILE, connect to the GDB stub of an emulator at HOST:PORT\n"
    "              (often 127.0.0.1:2345 or port 3333) and open a disassembly window\n"
    "              over the running game's memory, as File -> Connect to Emulator...\n"
    "              does; symbol files given are imported into it\n"
    "  --range START,SIZE\n"
    "              the memory --gdb shows: SIZE bytes (at most 0x800000, 8 MiB) from\n"
    "              START on, both hexadecimal with or without 0x; default\n"
    "              0x80000000,0x200000\n"
    "  --reset-settings\n"
    "              forget everything remembered (window places, folders, decoding\n"
    "              options, recent files) before starting\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version of kelpo and exit\n"
    "  --          end of options; the next argument is FILE\n"
    "\n"
    "The toolkit's own options, such as -platform NAME, -style NAME, -geometry WxH+X+Y\n"
    "or -reverse, are passed on to it.\n"
    "\n"
    "Exit status: 0 after a normal end, 2 for bad arguments.\n";

namespace {

// Each entry pairs an option name with whether it consumes a value. A TakesValue option accepts
// "-name=VALUE" or takes the next argument; the others must stand alone.
struct TToolkitOption {
    std::string_view Name; // without its leading dashes
    bool TakesValue;
};

// The options the toolkit itself reads from the command line (its application objects and
// the X11 platform).
constexpr TToolkitOption ToolkitOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"style", true},
    {"stylesheet", true},    {"display", true},
    {"geometry", true},      {"title", true},
    {"name", true},          {"visual", true},
    {"reverse", false},      {"widgetcount", false},
    {"nograb", false},       {"dograb", false},
    {"sync", false},
};

// The toolkit option the argument is (as "-style", "--style" or "-style=NAME"), if any.
const TToolkitOption* ToolkitOptionOf(std::string_view argument, bool& valueAttached) {
    // The caller passes only arguments that start with '-', so one dash is always dropped, and a
    // second one when present: "--style" and "-style" both give "style".
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    // For "-style=Fusion", name is "style=Fusion" and equals is 5, so name is cut to "style" and
    // valueAttached tells the caller that the next argument is not the value.
    valueAttached = equals != std::string_view::npos;
    if (valueAttached) name = name.substr(0, equals);
    const auto* found = std::find_if(std::begin(ToolkitOptions), std::end(ToolkitOptions),
                                     [&](const TToolkitOption& o) { return o.Name == name; });
    // Names must match exactly, so an abbreviation such as "-sty" is no toolkit option and ends as
    // an unknown option.
    if (found == std::end(ToolkitOptions)) return nullptr;
    // An attached value only where a value belongs.
    if (valueAttached && !found->TakesValue) return nullptr;
    return found;
}

} // namespace

TKelpoArguments ParseKelpoArguments(const std::vector<std::string>& arguments) {
    TKelpoArguments parsed;
    bool fileGiven = false;
    bool optionsEnded = false;
    std::optional<std::string> range;
    // Repeating the same kind is allowed, but a second, different kind is refused. The message
    // names the earlier kind through ImageKindName and the later one as it was typed.
    auto setKind = [&](TImageKind kind, std::string_view option) {
        if (parsed.Kind != TImageKind::Detect && parsed.Kind != kind)
            throw TKelpoUsageError{"--" + std::string(ImageKindName(parsed.Kind)) + " and " +
                                   std::string(option) + " cannot be given together"};
        parsed.Kind = kind;
    };
    // Options that consume a value advance index inside the loop, so each value is read once and
    // is never also taken as FILE.
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        // A lone "-" is too short to be an option and is taken as FILE. After "--", every argument
        // is FILE, even one that starts with a dash.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            bool valueAttached = false;
            if (argument == "--")
                optionsEnded = true;
            else if (argument == "-h" || argument == "--help")
                parsed.Help = true;
            else if (argument == "--version")
                parsed.Version = true;
            else if (argument == "--reset-settings")
                parsed.ResetSettings = true;
            else if (argument == "--base") {
                // --base consumes the next argument as its address, and in the last place there is
                // none to take.
                if (index + 1 >= arguments.size())
                    throw TKelpoUsageError{"--base needs an address"};
                const std::optional<std::uint32_t> base = ReadHexAddress(arguments[++index]);
                if (!base)
                    throw TKelpoUsageError{
                        "--base takes an address of up to eight hexadecimal digits, not '" +
                        arguments[index] + "'"};
                // --base means Raw with an address. It therefore agrees with --raw in either order
                // but not with another kind. A later --raw also passes setKind, because the kind
                // is the same.
                if (parsed.Kind != TImageKind::Detect && parsed.Kind != TImageKind::Raw)
                    throw TKelpoUsageError{"--" + std::string(ImageKindName(parsed.Kind)) +
                                           " and --base cannot be given together"};
                parsed.Kind = TImageKind::Raw;
                // A later --base replaces the address of an earlier one.
                parsed.Base = *base;
            } else if (argument == "--gdb" || argument == "--range") {
                if (index + 1 >= arguments.size())
                    throw TKelpoUsageError{std::string(argument) + " needs a value"};
                const std::string& text = arguments[++index];
                // --range is only stored here and is read after the loop, so it may come before or
                // after --gdb.
                if (argument == "--range") {
                    range = text;
                } else {
                    std::string problem;
                    const std::optional<TGdbEndpoint> endpoint = ReadGdbEndpoint(text, problem);
                    if (!endpoint) throw TKelpoUsageError{problem};
                    // A repeated --gdb keeps the one TLiveTarget and replaces its endpoint, so the
                    // last endpoint wins.
                    if (!parsed.Live) parsed.Live.emplace();
                    parsed.Live->Endpoint = *endpoint;
                }
            } else if (argument == "--symbols") {
                // The next argument is taken whatever it is, even one that starts with a dash.
                // Only an empty name or a missing one is refused.
                if (index + 1 >= arguments.size() || arguments[index + 1].empty())
                    throw TKelpoUsageError{"--symbols needs a symbol file"};
                parsed.SymbolFiles.push_back(arguments[++index]);
            } else if (const auto kind = argument.starts_with("--")
                                             ? ImageKindNamed(argument.substr(2))
                                             : std::nullopt)
                setKind(*kind, argument);
            else if (const TToolkitOption* option = ToolkitOptionOf(argument, valueAttached)) {
                // Left for the toolkit, with its value.
                if (option->TakesValue && !valueAttached && ++index >= arguments.size())
                    throw TKelpoUsageError{std::string(argument) + " needs a value"};
            } else
                throw TKelpoUsageError{"unknown option '" + std::string(argument) + "'"};
            // Only a recognised option gets here. Kind names are looked up only after two dashes,
            // so "-psx" is tried as a toolkit option and then refused as unknown. A toolkit option
            // that takes a value with none attached skips the next argument, leaving it to the
            // toolkit.
            continue;
        }
        // A second non-option argument is an error and does not replace the first.
        if (fileGiven) throw TKelpoUsageError{"only one FILE can be opened at a time"};
        if (argument.empty()) throw TKelpoUsageError{"FILE cannot be an empty name"};
        parsed.FileName = argument;
        fileGiven = true;
    }
    // ReadLiveRange writes First and Size into the target, or fills problem when the text cannot
    // be used. Without --range, they keep the values the target got when it was emplaced.
    if (range) {
        if (!parsed.Live) throw TKelpoUsageError{"--range needs --gdb"};
        std::string problem;
        if (!ReadLiveRange(*range, parsed.Live->First, parsed.Live->Size, problem))
            throw TKelpoUsageError{problem};
    }
    // A live target takes the place of FILE, so a FILE or an image kind beside it is refused.
    // Returning here skips the FILE checks below, so --symbols is accepted with --gdb.
    if (parsed.Live) {
        if (fileGiven) throw TKelpoUsageError{"--gdb and FILE cannot be given together"};
        if (parsed.Kind != TImageKind::Detect)
            throw TKelpoUsageError{"--" + std::string(ImageKindName(parsed.Kind)) +
                                   " and --gdb cannot be given together"};
        return parsed;
    }
    // --help and --version need no FILE, and they return before the checks that a kind or
    // --symbols has a FILE to apply to.
    if (parsed.Help || parsed.Version || fileGiven) return parsed;
    if (parsed.Kind != TImageKind::Detect)
        throw TKelpoUsageError{"--" + std::string(ImageKindName(parsed.Kind)) + " needs a FILE"};
    if (!parsed.SymbolFiles.empty())
        throw TKelpoUsageError{"--symbols needs a FILE to import into"};
    // With only toolkit options or --reset-settings given, the result keeps Kind Detect and an
    // empty FileName.
    return parsed;
}

} // namespace kelpo
