/*
 * Makes a uniquely named scratch folder under the system temp directory, writes and reads binary
 * files in it, and builds byte buffers for tests: counting patterns, little-endian words, and a
 * PS-X EXE image made of a 2048-byte header followed by its text. TTempDir owns its folder: the
 * constructor creates it, and the destructor gives owner permissions back to everything inside and
 * then deletes it all. Both Write overloads go through the static Overwrite, which truncates the
 * file and throws if any step fails. ReadBytes reuses ReadFile, and TMessageRecorder appends every
 * message its handler receives.
 */
#include "support/TempFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelpo::testing {

TTempDir::TTempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to live in a writable
    // string; data() gives that writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelpo-test-XXXXXX").string();
    // Throwing here means no TTempDir exists without a real folder behind it.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    Root = pattern;
}

TTempDir::~TTempDir() {
    // Every filesystem call below takes this error code, so the destructor never throws, even when
    // entries are already gone.
    std::error_code ignored;
    // Tests may leave folders without permissions behind; give them back first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(Root, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    // Runs only after the permissions pass, so remove_all can enter every folder.
    std::filesystem::remove_all(Root, ignored);
}

std::string TTempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = (Root / name).string();
    // Routing through Overwrite gives both overloads the same truncation and failure check.
    Overwrite(path, bytes);
    return path;
}

void TTempDir::Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means a failure while flushing is caught as well as a failure on
    // open or write.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TTempDir::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Binary mode keeps the bytes unchanged; when nothing can be extracted, the result stays
    // empty.
    text << in.rdbuf();
    return text.str();
}

void PutLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    // Grows the vector with zero bytes only when the word would end past it. For example,
    // 0x80010000 at offset 0x18 gives bytes 00 00 01 80 at 0x18..0x1B.
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> MakePsxExe(std::uint32_t loadAddress, std::uint32_t textSize,
                                     const std::vector<std::uint8_t>& text, std::uint32_t entry) {
    // The header is 2048 zero bytes, so the text always starts at offset 2048.
    std::vector<std::uint8_t> bytes(2048, 0);
    const char magic[] = "PS-X EXE";
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(magic[i]);
    PutLong(bytes, 0x10, entry);
    PutLong(bytes, 0x18, loadAddress);
    // textSize is stored as given and is not checked against text.size().
    PutLong(bytes, 0x1C, textSize);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Messages is declared before Handler, so it exists before the lambda can push into it and
// outlives the handler on destruction.
TMessageRecorder::TMessageRecorder()
    : Handler([this](const std::string& text) { Messages.push_back(text); }) {}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t from) {
    std::vector<std::uint8_t> bytes(size);
    // The cast wraps modulo 256, so Counting(3, 0xFE) gives FE FF 00.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(from + i);
    return bytes;
}

std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    // Counts direct entries only, not recursively. Without an error code, a missing folder throws
    // filesystem_error.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace kelpo::testing
