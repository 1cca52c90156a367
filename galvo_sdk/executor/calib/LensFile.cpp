#include "calib/LensFile.h"

#include "calib/LensCoefficients.h"
#include "calib/NumberPrefix.h"
#include "calib/ReplaceFile.h"
#include "executor/calib/IniFile.h"
#include "executor/calib/StringHelpers.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace executor::lens {

namespace {

constexpr char kMagic[] = "KQWCLDT";
constexpr size_t kMagicSize = 7;
constexpr size_t kGalvoSizeAt = 10;
constexpr size_t kLineCountAt = 34;
constexpr size_t kFlagsAt = 42;
constexpr size_t kPt9At = 256;
constexpr size_t kGridAt = 4096;
constexpr size_t kTablesAt = 4100;
constexpr size_t kTableEntrySize = 32;
constexpr size_t kGridCountAt = 60000;
constexpr size_t kGridSizesAt = 60004;
constexpr size_t kGridsAt = 64000;
constexpr size_t kPointSize = 16;

static_assert(std::is_standard_layout_v<param::CalDataPt9> && sizeof(param::CalDataPt9) == 600,
              "the coefficient block is stored as it lies in memory");
static_assert(offsetof(param::CalDataPt9, quadCoefX) == 144 && offsetof(param::CalDataPt9, k) == 376);
static_assert(sizeof(param::CalData) == kPointSize);

size_t tableEntries(int32_t lineCount)
{
    return lineCount <= 0 ? 0 : static_cast<size_t>(std::min(lineCount, tagLenPar::kTableSize));
}

size_t tablesEnd(int32_t lineCount)
{
    return kTablesAt + kTableEntrySize * tableEntries(lineCount);
}

int32_t centreOf(int32_t resolution)
{
    return static_cast<int32_t>((static_cast<int64_t>(resolution) + 1) / 2);
}

template <typename T>
void put(std::string& bytes, size_t at, const T& value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T>
T take(const std::string& bytes, size_t at)
{
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

uint32_t flagWord(uint32_t boxFlag, int32_t lensFlag)
{
    return (static_cast<uint32_t>(lensFlag) << 8) | boxFlag;
}

bool refuse(const char* why)
{
    utils::Logger(utils::LogLevel::Error, "Executor").printf("lens file refused: %s", why);
    return false;
}

// The grids at 64000 into the record; false when a count runs past its place or the file.
bool readGrids(const std::string& bytes, param::GalvoCalPar& cal)
{
    const uint32_t count = take<uint32_t>(bytes, kGridCountAt);
    if (count == 0)
        return true;
    if (count > (kGridsAt - kGridSizesAt) / sizeof(int32_t))
        return refuse("the grid size list runs past its place");
    size_t at = kGridsAt;
    for (uint32_t g = 0; g < count; ++g) {
        if (bytes.size() - std::min(bytes.size(), at) < 8)
            return refuse("the file ends inside a grid");
        param::StackData grid;
        grid.nGridSize = take<int32_t>(bytes, at);
        grid.nLayerMode = take<int32_t>(bytes, at + 4);
        at += 8;
        if (grid.nGridSize < 0)
            return refuse("a grid has a negative size");
        const uint64_t points = static_cast<uint64_t>(grid.nGridSize) * static_cast<uint64_t>(grid.nGridSize);
        if (points > (bytes.size() - at) / kPointSize)
            return refuse("a grid's points run past the end of the file");
        grid.gridPoints.resize(points);
        // An empty grid has no storage to copy into (a null target, even for no bytes).
        if (points > 0)
            std::memcpy(grid.gridPoints.data(), bytes.data() + at, points * kPointSize);
        at += points * kPointSize;
        cal.stackData.push_back(std::move(grid));
    }
    return true;
}

// A base-point value: exactly four numbers between single blanks.
bool pointOf(const std::string& value, tagCalData& point)
{
    std::vector<std::string> pieces;
    splitString(value, " ", pieces);
    if (value.empty() || pieces.size() != 4)
        return false;
    point = {static_cast<float>(doublePrefix(pieces[0])), static_cast<float>(doublePrefix(pieces[1])),
             static_cast<float>(doublePrefix(pieces[2])), static_cast<float>(doublePrefix(pieces[3]))};
    return true;
}

// Points "PNT0" onward of a section, up to the first empty or malformed one, at most `limit`.
std::vector<tagCalData> pointsOf(const IniFile& ini, const std::string& section, size_t limit)
{
    std::vector<tagCalData> points;
    tagCalData point;
    while (points.size() < limit &&
           pointOf(ini.getString(section, formatString("PNT%zu", points.size()), ""), point))
        points.push_back(point);
    return points;
}

void readCoefficientKeys(const IniFile& ini, tagLenPar& par)
{
    using Pt9 = param::CalDataPt9;
    struct Key {
        const char* name;
        double Pt9::*element;
        float fallback;
    };
    const float half = static_cast<float>(par.ValSize / 2);
    const Key keys[] = {
        {"AxisXL", &Pt9::AxisXL, half}, {"AxisXR", &Pt9::AxisXR, half}, {"AxisYT", &Pt9::AxisYT, half},
        {"AxisYB", &Pt9::AxisYB, half}, {"TXL", &Pt9::TXL, 1},           {"TXR", &Pt9::TXR, 1},
        {"TYT", &Pt9::TYT, 1},          {"TYB", &Pt9::TYB, 1},           {"SXL", &Pt9::SXL, 1},
        {"SXR", &Pt9::SXR, 1},          {"SYT", &Pt9::SYT, 1},           {"SYB", &Pt9::SYB, 1},
        {"OX", &Pt9::OX, 0},            {"OY", &Pt9::OY, 0},             {"PLX", &Pt9::PLX, 0},
        {"PLY", &Pt9::PLY, 0},          {"Y2XAngle", &Pt9::Y2XAngle, 1.5707964F},
    };
    auto& c = par.calPar.pt9Data;
    par.calPar.nEquiCor = ini.getInt("Cal3", "grid", 0);
    for (const Key& key : keys)
        c.*key.element = ini.getFloat("Cal3", key.name, key.fallback);
    for (size_t i = 0; i < c.k.size(); ++i)
        c.k[i] = ini.getFloat("Cal3", formatString("k%zu", i), 1);
    for (size_t i = 0; i < c.s.size(); ++i)
        c.s[i] = ini.getFloat("Cal3", formatString("s%zu", i), 0);
}

void readRatioTables(const IniFile& ini, tagLenPar& par)
{
    const int32_t count = par.calPar.nEquiPntNum;
    if (count <= 1)
        return;
    const double step = par.galvoSize / (count - 1);
    for (int32_t i = 0; i < count && i < tagLenPar::kTableSize; ++i) {
        const float v = static_cast<float>(-par.galvoSize / 2 + step * i);
        const auto read = [&](LensTable table, const char* name, float fallback) {
            lensTable(par, table)[i] = ini.getFloat("Cal3", formatString("%s%d", name, i), fallback);
        };
        read(LensTable::XT, "XT", v);
        read(LensTable::YT, "YT", v);
        read(LensTable::XA, "XA", -100000);
        read(LensTable::YA, "YA", -100000);
        read(LensTable::XR, "XR", 1);
        read(LensTable::YR, "YR", 1);
    }
}

} // namespace

std::string binaryLensBytes(const tagLenPar& par)
{
    const auto& cal = par.calPar;
    size_t size = tablesEnd(cal.nEquiPntNum);
    if (!cal.stackData.empty()) {
        size = kGridsAt;
        for (const param::StackData& grid : cal.stackData)
            size += 8 + static_cast<size_t>(grid.nGridSize) * grid.nGridSize * kPointSize;
    }
    std::string bytes(size, '\0');
    std::memcpy(bytes.data(), kMagic, kMagicSize);
    put(bytes, kMagicSize, static_cast<uint8_t>(cal.calVersion));
    put(bytes, kGalvoSizeAt, par.galvoSize);
    put(bytes, kGalvoSizeAt + 8, par.ValSize);
    put(bytes, kLineCountAt, cal.nEquiPntNum);
    put(bytes, kLineCountAt + 4, par.Resolution);
    put(bytes, kFlagsAt, flagWord(par.bXYFlip, cal.nXYFlip));
    put(bytes, kFlagsAt + 4, flagWord(par.bXInvert, cal.nXInvert));
    put(bytes, kFlagsAt + 8, flagWord(par.bYInvert, cal.nYInvert));
    put(bytes, kFlagsAt + 12, 4.0);
    put(bytes, kPt9At, cal.pt9Data);
    put(bytes, kGridAt, cal.nEquiCor);
    for (size_t i = 0; i < tableEntries(cal.nEquiPntNum); ++i) {
        size_t at = kTablesAt + i * kTableEntrySize;
        for (const LensTable table : {LensTable::XT, LensTable::YT, LensTable::XA, LensTable::YA}) {
            put(bytes, at, lensTable(par, table)[i]);
            at += sizeof(double);
        }
    }
    if (cal.stackData.empty())
        return bytes;
    put(bytes, kGridCountAt, static_cast<int32_t>(cal.stackData.size()));
    size_t at = kGridsAt;
    for (size_t g = 0; g < cal.stackData.size(); ++g) {
        const param::StackData& grid = cal.stackData[g];
        put(bytes, kGridSizesAt + g * sizeof(int32_t), grid.nGridSize);
        put(bytes, at, grid.nGridSize);
        put(bytes, at + 4, grid.nLayerMode);
        at += 8;
        const size_t points = static_cast<size_t>(grid.nGridSize) * grid.nGridSize;
        if (const size_t copied = std::min(points, grid.gridPoints.size()); copied > 0)
            std::memcpy(bytes.data() + at, grid.gridPoints.data(), copied * kPointSize);
        at += points * kPointSize;
    }
    return bytes;
}

bool readBinaryLens(const std::string& bytes, tagLenPar& par)
{
    if (bytes.size() < kTablesAt)
        return refuse("the file ends before its tables");
    if (take<uint8_t>(bytes, kMagicSize) == static_cast<uint8_t>(kRefusedCalVersion))
        return false;
    tagLenPar fresh = par;
    auto& cal = fresh.calPar;
    cal.stackData.clear();
    cal.calVersion = static_cast<CalVerion>(take<uint8_t>(bytes, kMagicSize));
    if (const double galvo = take<double>(bytes, kGalvoSizeAt); galvo > 1.0)
        fresh.galvoSize = galvo;
    if (const double work = take<double>(bytes, kGalvoSizeAt + 8); work > 1.0)
        fresh.ValSize = work;
    cal.nEquiPntNum = take<int32_t>(bytes, kLineCountAt);
    fresh.Resolution = std::max(take<int32_t>(bytes, kLineCountAt + 4), 65535);
    const auto flags = [&](size_t at, uint32_t& box, int32_t& lens) {
        const uint32_t word = take<uint32_t>(bytes, at);
        box = word & 0xFFU;
        lens = static_cast<int32_t>((word >> 8) & 0xFFU);
    };
    flags(kFlagsAt, fresh.bXYFlip, cal.nXYFlip);
    flags(kFlagsAt + 4, fresh.bXInvert, cal.nXInvert);
    flags(kFlagsAt + 8, fresh.bYInvert, cal.nYInvert);
    fresh.nCenter = centreOf(fresh.Resolution);
    fresh.centerSquare = static_cast<double>(fresh.nCenter) * fresh.nCenter;
    cal.pt9Data = take<param::CalDataPt9>(bytes, kPt9At);
    cal.nEquiCor = take<int32_t>(bytes, kGridAt);
    const size_t end = tablesEnd(cal.nEquiPntNum);
    if (bytes.size() < end)
        return refuse("the file ends inside its ratio tables");
    for (size_t i = 0; i < tableEntries(cal.nEquiPntNum); ++i) {
        size_t at = kTablesAt + i * kTableEntrySize;
        for (const LensTable table : {LensTable::XT, LensTable::YT, LensTable::XA, LensTable::YA}) {
            lensTable(fresh, table)[i] = take<double>(bytes, at);
            at += sizeof(double);
        }
    }
    // A file ends after its tables, or holds the grid count.
    if (bytes.size() > end && bytes.size() < kGridSizesAt)
        return refuse("the file ends before its grid count");
    if (bytes.size() >= kGridSizesAt && !readGrids(bytes, cal))
        return false;
    par = std::move(fresh);
    return true;
}

bool readTextLens(const std::string& path, tagLenPar& par)
{
    IniFile ini;
    ini.setPath(path);
    ini.load(path);
    tagLenPar fresh = par;
    auto& cal = fresh.calPar;
    cal.stackData.clear();
    fresh.ValSize = ini.getFloat("CalCoefs", "ValSize", 100);
    fresh.Resolution = ini.getInt("CalCoefs", "Resolution", 65535);
    const auto flagPair = [&](const char* key, uint32_t& box, int32_t& lens) {
        const int32_t value = ini.getInt("CalCoefs", key, 0);
        box = static_cast<uint32_t>(value);
        lens = value;
    };
    flagPair("LEN_XYFLIP", fresh.bXYFlip, cal.nXYFlip);
    flagPair("LEN_XINVERT", fresh.bXInvert, cal.nXInvert);
    flagPair("LEN_YINVERT", fresh.bYInvert, cal.nYInvert);
    fresh.nCenter = centreOf(fresh.Resolution);
    fresh.centerSquare = static_cast<double>(fresh.nCenter) * fresh.nCenter;
    const double order = std::trunc(ini.getFloat("CalCoefs", "order", 3));

    const std::vector<tagCalData> base = pointsOf(ini, "Cal3", cal.pt9Data.PNT.size());
    if (base.size() < cal.pt9Data.PNT.size())
        return false;
    std::copy(base.begin(), base.end(), cal.pt9Data.PNT.begin());
    readCoefficientKeys(ini, fresh);
    cal.nEquiPntNum = ini.getInt("Cal3", "LineCount", 0);
    readRatioTables(ini, fresh);
    for (const int n : {5, 9, 17, 33, 65, 25}) {
        const size_t wanted = static_cast<size_t>(n) * n;
        std::vector<tagCalData> points = pointsOf(ini, formatString("Cal%d", n), wanted);
        if (points.size() == wanted)
            cal.stackData.push_back({n, order >= n ? 1 : 0, std::move(points)});
    }
    if (ini.hasBadNumber())
        return refuse("a number of the text form does not read");
    cal.calVersion = CalVerion::TextFile;
    computeCoefsP(fresh);
    par = std::move(fresh);
    return true;
}

bool loadLensFile(const std::string& path, tagLenPar& par)
{
    const auto bytes = readFile(path);
    if (!bytes) {
        par.calPar.stackData.clear();
        return false;
    }
    if (bytes->compare(0, kMagicSize, kMagic) == 0)
        return readBinaryLens(*bytes, par);
    return readTextLens(path, par);
}

bool saveLensFile(const std::string& path, const tagLenPar& par)
{
    // A grid whose point list does not hold size x size points has no binary form.
    for (const param::StackData& grid : par.calPar.stackData) {
        if (grid.nGridSize < 0 || grid.gridPoints.size() != static_cast<size_t>(grid.nGridSize) * grid.nGridSize)
            return false;
    }
    if (par.calPar.stackData.size() > (kGridsAt - kGridSizesAt) / sizeof(int32_t))
        return false;
    return replaceFile(path, binaryLensBytes(par));
}

} // namespace executor::lens
