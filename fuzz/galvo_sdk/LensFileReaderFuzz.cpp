#include "KitFuzzTarget.h"

#include "executor/calib/KqwCal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// A lens correction file, binary or text, read into a lens record; one that reads is evaluated
// at a few points (every result a finite device position) and saved, and the saved binary form
// must read back.
namespace {

std::filesystem::path lensScratch()
{
    const auto folder = std::filesystem::temp_directory_path() / ("lens-file-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

std::string lensBytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Grid for grid and byte for byte (a point that is no number compares unequal to itself).
bool sameGrids(const executor::tagLenPar& a, const executor::tagLenPar& b)
{
    const auto& x = a.calPar.stackData;
    const auto& y = b.calPar.stackData;
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].nGridSize != y[i].nGridSize || x[i].nLayerMode != y[i].nLayerMode ||
            x[i].gridPoints.size() != y[i].gridPoints.size())
            return false;
        // An empty grid has no storage to compare: memcmp takes no null pointer, even for no bytes.
        if (!x[i].gridPoints.empty() &&
            std::memcmp(x[i].gridPoints.data(), y[i].gridPoints.data(), x[i].gridPoints.size() * sizeof(param::CalData)) != 0)
            return false;
    }
    return true;
}

void checkEvaluation(executor::KqwCal& cal, const executor::tagLenPar& par)
{
    for (const executor::tagPymPointF& point : {executor::tagPymPointF{0, 0}, {12.5F, -7}, {-40, 40}, {90, -90}}) {
        executor::tagPymPointF in = point, out;
        cal.Calib9Pt(par, in, out);
        if (std::isnan(out.x) || std::isnan(out.y))
            std::abort();
    }
}

void feedLensFile(const std::string& input)
{
    const auto folder = lensScratch();
    const auto file = folder / "input.ucf";
    std::ofstream(file, std::ios::binary) << input;
    executor::KqwCal cal;
    executor::tagLenPar par;
    if (cal.loadUcf(file.string().c_str(), par)) {
        checkEvaluation(cal, par);
        const auto copy = folder / "copy.ucf";
        executor::tagLenPar saved = par;
        if (cal.saveUcf(copy.string().c_str(), saved, executor::CalVerion::Computed)) {
            executor::tagLenPar again;
            if (!cal.loadUcf(copy.string().c_str(), again) || !sameGrids(again, saved))
                std::abort();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> lensFileSeeds()
{
    const auto folder = lensScratch();
    std::vector<std::string> all;
    executor::KqwCal cal;
    executor::tagLenPar par;
    for (size_t i = 0; i < par.calPar.pt9Data.PNT.size(); ++i) {
        const float x = static_cast<float>(static_cast<int>(i % 3) - 1) * 40;
        const float y = static_cast<float>(1 - static_cast<int>(i / 3)) * 40;
        par.calPar.pt9Data.PNT[i] = {x, y, x * 1.01F, y * 0.99F};
    }
    const auto file = folder / "seed.ucf";
    if (cal.saveUcf(file.string().c_str(), par, executor::CalVerion::Computed))
        all.push_back(lensBytesOf(file));
    param::StackData grid;
    grid.nGridSize = 2;
    grid.gridPoints = {{-40, 40, -39, 40}, {40, 40, 40, 41}, {-40, -40, -40, -40}, {40, -40, 41, -40}};
    par.calPar.stackData = {grid};
    if (cal.saveUcf(file.string().c_str(), par, executor::CalVerion::TextFile))
        all.push_back(lensBytesOf(file));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    all.push_back("[CalCoefs]\nValSize=80\nResolution=65535\nLEN_XINVERT=1\norder=5\n[Cal3]\n"
                  "PNT0=-40 40 -40.1 40.2\nPNT1=0 40 0 40.1\nPNT2=40 40 40.2 40\n"
                  "PNT3=-40 0 -40 0\nPNT4=0 0 0.01 -0.02\nPNT5=40 0 40.1 0\n"
                  "PNT6=-40 -40 -40 -40.3\nPNT7=0 -40 0 -40\nPNT8=40 -40 40 -40\ngrid=1\nLineCount=3\n"
                  "[Cal5]\nPNT0=-40 40 -40 40\n");
    return all;
}

} // namespace

KIT_FUZZ_TARGET(LensFileReader, feedLensFile, lensFileSeeds)
