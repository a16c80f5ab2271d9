/*
 * Decodes the ISO 9660 structures found in sector user data: the volume descriptor type, the
 * primary volume descriptor, single directory records with their CD-XA system use, and record
 * names. Each reader clears its output first and returns "" or a message; ReadDirectoryRecord
 * fills its record only after every check passes. ReadPrimaryVolume reads the root record inside
 * the descriptor through ReadDirectoryRecord. DiscName turns an identifier into one path part and
 * quotes the identifier through ShownName in its messages. Multi-byte numbers are taken from the
 * little-endian half of the standard's both-endian fields, apart from the XA attributes.
 */
#include "formats/disc/IsoRecords.h"

namespace kelpo {

namespace {

// The caller must keep at + 3 inside bytes; span indexing here is unchecked.
std::uint32_t Little32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t Little16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Formats the low eight bits as two upper-case digits, e.g. 31 gives "0x1F".
std::string HexByte(unsigned value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    return std::string("0x") + Digits[(value >> 4) & 15] + Digits[value & 15];
}

// Offsets within the primary volume descriptor.
constexpr std::size_t VolumeIdAt = 40;
// Both fields are read from their little-endian halves.
constexpr std::size_t VolumeSpaceAt = 80;
constexpr std::size_t BlockSizeAt = 128;
constexpr std::size_t RootRecordAt = 156;

} // namespace

int VolumeDescriptorType(std::span<const std::uint8_t> data) {
    // Seven bytes cover the type, the five identifier bytes and the version byte, which is not
    // checked; the result is the raw type, from 0 to 255.
    if (data.size() < 7) return -1;
    const std::string_view id(reinterpret_cast<const char*>(data.data()) + 1, 5);
    return id == "CD001" ? data[0] : -1;
}

std::string ReadPrimaryVolume(std::span<const std::uint8_t> data, TPrimaryVolume& volume) {
    volume = {};
    // At least 2,048 bytes are required so that every fixed offset read below lies inside data.
    if (data.size() < 2048 || VolumeDescriptorType(data) != PrimaryDescriptor)
        return "no primary volume descriptor";
    const unsigned blockSize = Little16(data, BlockSizeAt);
    if (blockSize != 2048)
        return "logical blocks of " + std::to_string(blockSize) + " bytes, not 2048";
    TDirectoryRecord root;
    // The subspan gives ReadDirectoryRecord exactly the 34 bytes of the root record, and its
    // length byte must say 34.
    const std::span<const std::uint8_t> rootBytes = data.subspan(RootRecordAt, MinRecordBytes);
    if (rootBytes[0] != MinRecordBytes)
        return "the root directory record is " + std::to_string(rootBytes[0]) +
               " bytes long, not 34";
    if (const std::string problem = ReadDirectoryRecord(rootBytes, root); !problem.empty())
        return "the root directory record: " + problem;
    if (!root.Folder()) return "the root directory record is not marked as a folder";
    volume.RootLba = root.Lba;
    volume.RootSize = root.Size;
    volume.VolumeSectors = Little32(data, VolumeSpaceAt);
    std::string id(reinterpret_cast<const char*>(data.data()) + VolumeIdAt, 32);
    // Trailing spaces and NULs are trimmed, e.g. "GAME" followed by 28 spaces becomes "GAME".
    while (!id.empty() && (id.back() == ' ' || id.back() == '\0'))
        id.pop_back();
    // Bytes outside printable ASCII become '?', so the id can be shown as it stands.
    for (char& c : id)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    volume.VolumeId = id;
    return "";
}

std::string ReadDirectoryRecord(std::span<const std::uint8_t> bytes, TDirectoryRecord& record) {
    record = {};
    if (bytes.empty()) return "no record";
    const std::size_t length = bytes[0];
    // A length byte of 0 also fails here.
    if (length < MinRecordBytes)
        return "a record of " + std::to_string(length) + " bytes, shorter than 34";
    if (length > bytes.size())
        return "a record of " + std::to_string(length) + " bytes runs past the " +
               std::to_string(bytes.size()) + " bytes left in its sector";
    const std::size_t nameLength = bytes[32];
    if (nameLength == 0) return "a record with a name of 0 bytes";
    // For example, a 34-byte record cannot hold a 2-byte name: 33 + 2 = 35.
    if (33 + nameLength > length)
        return "a name of " + std::to_string(nameLength) + " bytes runs past its record of " +
               std::to_string(length);
    record.Length = static_cast<std::uint32_t>(length);
    record.Lba = Little32(bytes, 2);
    record.Size = Little32(bytes, 10);
    record.Flags = bytes[25];
    // The view points into bytes, so it is valid only while the caller's sector buffer lives.
    record.Identifier =
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 33, nameLength);
    // The system use area begins on an even byte; CD-XA puts 14 bytes there, "XA" at 6.
    const std::size_t systemUse = 33 + nameLength + (nameLength % 2 == 0 ? 1 : 0);
    if (systemUse + 14 <= length && bytes[systemUse + 6] == 'X' && bytes[systemUse + 7] == 'A') {
        record.Xa = true;
        // The attributes are read high byte first.
        record.XaAttributes =
            static_cast<std::uint16_t>(bytes[systemUse + 4] << 8 | bytes[systemUse + 5]);
    }
    return "";
}

std::string DiscName(std::string_view identifier, std::string& problem) {
    problem.clear();
    for (const char c : identifier) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes are checked before the version is cut off, so the self and parent
        // identifiers (00 and 01) are refused here.
        if (byte < 0x20 || byte == 0x7F) {
            problem =
                "the name " + ShownName(identifier) + " holds the control byte " + HexByte(byte);
            return "";
        }
        // Kelpo's paths and the console's ("\DATA\FILE.BIN;1") join names by these.
        if (c == '/' || c == '\\') {
            problem = "the name " + ShownName(identifier) + " holds '" + c + "'";
            return "";
        }
    }
    std::string_view name = identifier;
    // Only a suffix of one to five digits after the last ';' counts as a version, so "A;B" is kept
    // whole and "FILE.TXT;1" becomes "FILE.TXT".
    const std::size_t semicolon = name.rfind(';');
    if (semicolon != std::string_view::npos) {
        const std::string_view version = name.substr(semicolon + 1);
        bool digits = !version.empty() && version.size() <= 5;
        for (const char c : version)
            digits = digits && c >= '0' && c <= '9';
        if (digits) {
            name = name.substr(0, semicolon);
            // A lone "." is kept, so ".;1" becomes "." and is refused below instead of turning
            // empty.
            if (name.size() > 1 && name.back() == '.') name.remove_suffix(1);
        }
    }
    if (name.empty() || name == "." || name == "..") {
        problem = "the name " + ShownName(identifier) + " cannot stand in a path";
        return "";
    }
    return std::string(name);
}

std::string ShownName(std::string_view identifier) {
    std::string shown = "\"";
    std::size_t count = 0;
    for (const char c : identifier) {
        // The 65th character ends the output with "..."; 64 are shown.
        if (++count > 64) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped too, so the quoted text cannot be misread, e.g. byte
        // 1 shows as \x01.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\')
            shown += "\\x" + HexByte(byte).substr(2);
        else
            shown += c;
    }
    return shown + "\"";
}

} // namespace kelpo
