// One full drawing of the hex editor's view, offscreen: it runs after every key typed,
// so it has to stay well inside a key repeat.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "image/kinds/AcFile.h"
#include "windows/hexedit/FormHEd.h"

namespace {

// A raw image of the largest size, every other byte of the first view modified.
std::shared_ptr<kelpo::TAcFile> MakeImage() {
    std::string path = (std::filesystem::temp_directory_path() / "kelpo-bench-XXXXXX").string();
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0) return nullptr;
    ::close(descriptor);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        for (std::uint32_t i = 0; i < kelpo::MaxFileSize; ++i)
            file.put(static_cast<char>(i * 7));
    }
    auto image = std::make_shared<kelpo::TAcFile>();
    image->LoadFromFile(path);
    std::filesystem::remove(path);
    for (std::uint32_t address = 0; address < 384; address += 2)
        image->WriteByte(address, 0xA5);
    return image;
}

void HexViewFormPaint(benchmark::State& state) {
    const auto image = MakeImage();
    if (!image) {
        state.SkipWithError("cannot make the image file");
        return;
    }
    kelpo::TFormHexEdit form;
    form.Image = image;
    form.show();
    QApplication::processEvents();
    form.Cursor.CurrentAddress = 200;
    form.Cursor.PendingDigit = '7';
    for (auto _ : state)
        form.FormPaint();
}
BENCHMARK(HexViewFormPaint)->Unit(benchmark::kMicrosecond);

} // namespace
