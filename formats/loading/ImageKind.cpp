/*
 * Maps each image kind to its option name and its loader through one table, KindRows, which
 * ImageKindName, ImageKindNamed and LoadImageFile all search. ResolveImageKind turns Detect into a
 * concrete kind, trying the disc probe before the content probe. LoadImageFile loads through the
 * resolved row's function, or the raw loader when no row matches. The template Load builds the
 * kind, wraps it in TKeeping when a keep is given, places it at rawBase, then reads the file.
 */
#include "formats/loading/ImageKind.h"

#include <array>

#include "formats/disc/DiscDetect.h"
#include "formats/disc/DiscImage.h"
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
    std::unique_ptr<TAccess> (*Load)(const std::string& fileName, std::uint32_t rawBase,
                                     std::unique_ptr<TImageKeep> keep);
};

// A kind that holds what its file needs kept.
template <class TKind> class TKeeping final : public TKind {
public:
    // The keep is held as a member, so it is released only when the image itself is destroyed.
    explicit TKeeping(std::unique_ptr<TImageKeep> keep) : Keep(std::move(keep)) {}

private:
    std::unique_ptr<TImageKeep> Keep;
};

// Only a raw file is placed by the caller; the other kinds say where they lie.
void PlaceAt(TAccess&, std::uint32_t) {}
// Overload resolution picks this for a TAcFile and for any kind derived from it; every other kind
// takes the empty one above, which drops the base.
void PlaceAt(TAcFile& image, std::uint32_t base) {
    image.BaseAddress = base;
}

// Each kind's own load: they share no virtual one.
template <class TKind>
std::unique_ptr<TAccess> Load(const std::string& fileName, std::uint32_t rawBase,
                              std::unique_ptr<TImageKeep> keep) {
    std::unique_ptr<TKind> image =
        keep ? std::make_unique<TKeeping<TKind>>(std::move(keep)) : std::make_unique<TKind>();
    // The base is set before LoadFromFile runs, so the load already sees where the raw file lies.
    PlaceAt(*image, rawBase);
    image->LoadFromFile(fileName);
    return image;
}

// A disc drops the rawBase and the keep it is given and hands the file name to LoadDiscBootImage.
std::unique_ptr<TAccess> LoadDisc(const std::string& fileName, std::uint32_t,
                                  std::unique_ptr<TImageKeep>) {
    return LoadDiscBootImage(fileName);
}

constexpr std::array<TKindRow, 5> KindRows{{
    {TImageKind::Raw, "raw", &Load<TAcFile>},
    {TImageKind::Psx, "psx", &Load<TAcFilePSE>},
    {TImageKind::Ram, "ram", &Load<TAcRamDump>},
    {TImageKind::Elf, "elf", &Load<TAcElf>},
    {TImageKind::Disc, "disc", &LoadDisc},
}};

// Detect has no row, so it gives nullptr here and an empty name from ImageKindName.
const TKindRow* RowOf(TImageKind kind) {
    for (const TKindRow& row : KindRows)
        if (row.Kind == kind) return &row;
    return nullptr;
}

// Raw, and any file kind not listed here, loads as a raw image.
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
    if (DetectDiscForm(fileName) != TDiscForm::None) return TImageKind::Disc;
    return KindOfContent(DetectFileKind(fileName));
}

std::unique_ptr<TAccess> LoadImageFile(const std::string& fileName, TImageKind kind,
                                       std::uint32_t rawBase, std::unique_ptr<TImageKeep> keep) {
    const TKindRow* row = RowOf(ResolveImageKind(kind, fileName));
    return row ? row->Load(fileName, rawBase, std::move(keep))
               : Load<TAcFile>(fileName, rawBase, std::move(keep));
}

} // namespace kelpo
