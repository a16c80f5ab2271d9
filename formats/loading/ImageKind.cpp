#include "formats/loading/ImageKind.h"

#include <array>

#include "formats/elfimage/AcElf.h"
#include "image/kinds/AcFile.h"
#include "image/kinds/AcFilePSE.h"
#include "image/kinds/AcRamDump.h"
#include "image/kinds/FileKind.h"

namespace kelpo {

namespace {

struct TKindRow {
    TImageKind Kind;
    std::string_view Name;
    std::unique_ptr<TAccess> (*Load)(const std::string& fileName);
};

// Each kind's own load: they share no virtual one.
template <class TKind> std::unique_ptr<TAccess> Load(const std::string& fileName) {
    auto image = std::make_unique<TKind>();
    image->LoadFromFile(fileName);
    return image;
}

constexpr std::array<TKindRow, 4> KindRows{{
    {TImageKind::Raw, "raw", &Load<TAcFile>},
    {TImageKind::Psx, "psx", &Load<TAcFilePSE>},
    {TImageKind::Ram, "ram", &Load<TAcRamDump>},
    {TImageKind::Elf, "elf", &Load<TAcElf>},
}};

const TKindRow* RowOf(TImageKind kind) {
    for (const TKindRow& row : KindRows)
        if (row.Kind == kind) return &row;
    return nullptr;
}

TImageKind KindOfContent(TFileKind kind) {
    switch (kind) {
    case TFileKind::PsxExe:
        return TImageKind::Psx;
    case TFileKind::RamDump:
        return TImageKind::Ram;
    case TFileKind::Elf:
        return TImageKind::Elf;
    case TFileKind::Raw:
        break;
    }
    return TImageKind::Raw;
}

} // namespace

std::string_view ImageKindName(TImageKind kind) {
    const TKindRow* row = RowOf(kind);
    return row ? row->Name : std::string_view();
}

std::optional<TImageKind> ImageKindNamed(std::string_view name) {
    for (const TKindRow& row : KindRows)
        if (row.Name == name) return row.Kind;
    return std::nullopt;
}

TImageKind ResolveImageKind(TImageKind kind, const std::string& fileName) {
    if (kind != TImageKind::Detect) return kind;
    return KindOfContent(DetectFileKind(fileName));
}

std::unique_ptr<TAccess> LoadImageFile(const std::string& fileName, TImageKind kind) {
    const TKindRow* row = RowOf(ResolveImageKind(kind, fileName));
    return row ? row->Load(fileName) : Load<TAcFile>(fileName);
}

} // namespace kelpo
