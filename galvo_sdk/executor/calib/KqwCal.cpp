#include "executor/calib/KqwCal.h"

#include "calib/EqualPoints.h"
#include "calib/LensCoefficients.h"
#include "calib/LensEvaluation.h"
#include "calib/LensFile.h"
#include "executor/calib/StringHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace executor {

namespace {

// The flags of the record's mode: the lens block's in nine-point mode, the box's otherwise.
struct ModeFlags {
    uint32_t flip;
    uint32_t xInvert;
    uint32_t yInvert;
};

ModeFlags lensFlags(const tagLenPar& par)
{
    const auto& c = par.calPar;
    return {static_cast<uint32_t>(c.nXYFlip), static_cast<uint32_t>(c.nXInvert), static_cast<uint32_t>(c.nYInvert)};
}

ModeFlags modeFlags(const tagLenPar& par)
{
    return par.bUseCorFile ? lensFlags(par) : ModeFlags{par.bXYFlip, par.bXInvert, par.bYInvert};
}

tagPymPointF inverted(tagPymPointF p, const ModeFlags& f)
{
    return lens::applyInverts(p, f.flip, f.xInvert, f.yInvert);
}

// A value cut to six decimals toward zero, through a signed 32-bit integer (saturating where
// the value lies beyond that range).
double sixDecimals(double value)
{
    const double scaled = value * 1000000.0;
    if (!(scaled > INT32_MIN))
        return std::isnan(scaled) ? 0.0 : INT32_MIN / 1000000.0;
    if (scaled >= static_cast<double>(INT32_MAX) + 1)
        return INT32_MAX / 1000000.0;
    return static_cast<int32_t>(scaled) / 1000000.0;
}

// A default record with the file loaded into it (whatever the load reports).
tagLenPar recordOf(const char* path)
{
    tagLenPar par;
    lens::loadLensFile(path, par);
    return par;
}

std::string narrowPath(const wchar_t* path)
{
    return wideToNarrow(path ? std::wstring(path) : std::wstring());
}

} // namespace

bool KqwCal::Calib9Pt(const tagLenPar& par, tagPymPointF& in, tagPymPointF& out)
{
    return par.calPar.calVersion == CalVerion::TextFile ? lens::calib9PtEvalP(par, in, out)
                                                          : lens::calib9PtEvalQ(par, in, out);
}

bool KqwCal::CalibBox(const tagLenPar& par, tagPymPointF& in, tagPymPointF& out)
{
    return lens::calibBoxEval(par, in, out);
}

bool KqwCal::CalibPoint(const tagLenPar& par, tagPymPointF in, tagPymPointF& out)
{
    tagPymPointF p = inverted(in, modeFlags(par));
    if (par.bUseCorFile)
        return Calib9Pt(par, p, out);
    p.x = static_cast<float>(static_cast<double>(p.x) + par.offset.x);
    p.y = static_cast<float>(static_cast<double>(p.y) + par.offset.y);
    return CalibBox(par, p, out);
}

bool KqwCal::LP2DPEX_Cal(tagPymPointF in, tagPymPointF& out, const tagLenPar& par)
{
    const double u = par.Resolution / par.galvoSize;
    const tagPymPointF p = inverted(in, lensFlags(par));
    out.x = static_cast<float>(static_cast<double>(p.x) * u + par.nCenter);
    out.y = static_cast<float>(static_cast<double>(p.y) * u + par.nCenter);
    lens::clampToDevice(par, out);
    return true;
}

bool KqwCal::LP2DPEX_SFT(const tagPymPointF& in, tagPymPointF& out, const tagLenPar& par, bool redLight)
{
    CalibPoint(par, in, out);
    if (redLight) {
        const float c = static_cast<float>(par.nCenter);
        out.x = c + (out.x - c) * par.redScale.x;
        out.y = c + (out.y - c) * par.redScale.y;
        const float resolution = static_cast<float>(par.Resolution);
        const double dx = static_cast<double>(par.redOffset.x * resolution) / par.galvoSize;
        const double dy = static_cast<double>(par.redOffset.y * resolution) / par.galvoSize;
        const ModeFlags f = modeFlags(par);
        // Without the flip the invert flags cross over to the other axis's offset.
        const bool negateX = f.flip ? f.xInvert != 0 : f.yInvert != 0;
        const bool negateY = f.flip ? f.yInvert != 0 : f.xInvert != 0;
        out.x = static_cast<float>(negateX ? out.x - dx : out.x + dx);
        out.y = static_cast<float>(negateY ? out.y - dy : out.y + dy);
    }
    lens::clampToDevice(par, out);
    return true;
}

bool KqwCal::getRecManParas(double* lvs, double* par, double* out)
{
    const double* L = lvs;
    const double* P = par;
    double R[8];
    R[0] = P[0] * L[0] / L[4];
    R[1] = P[1] * L[1] / L[7];
    R[2] = P[2] - P[8] * P[8] * (L[3] + L[5] - 2 * L[4]) / (2 * L[4] * L[7] * L[7]);
    R[3] = P[3] - P[8] * P[8] * (L[6] + L[8] - 2 * L[7]) / (2 * L[7] * L[4] * L[4]);
    R[4] = L[2] == 90.0 ? P[4] : P[4] - 1 / std::tan(L[2] * 3.14159 / 180);
    R[5] = P[5];
    R[6] = P[6] + (L[3] - L[5]) / (2 * L[7]);
    R[7] = P[7] + (L[6] - L[8]) / (2 * L[4]);
    for (int i = 0; i < 8; ++i)
        out[i] = sixDecimals(R[i]);
    return true;
}

bool KqwCal::getBasePara(const char* path, double& galvoSize, double& valSize, int& count)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    in.seekg(10);
    double galvo = 0;
    double work = 0;
    int32_t lines = 0;
    if (in.read(reinterpret_cast<char*>(&galvo), sizeof galvo))
        galvoSize = galvo;
    if (in.read(reinterpret_cast<char*>(&work), sizeof work))
        valSize = work;
    in.seekg(8, std::ios::cur);
    if (in.read(reinterpret_cast<char*>(&lines), sizeof lines))
        count = lines;
    return true;
}

bool KqwCal::getCalibPnts(const char* path, int layer, int& size, tagCalData* points)
{
    const tagLenPar par = recordOf(path);
    const int64_t room = static_cast<int64_t>(size) * size;
    const auto copy = [&](const auto& from, int64_t available) {
        std::copy_n(from.begin(), std::min(room, available), points);
    };
    const auto& cal = par.calPar;
    if (layer < 0) {
        size = 3;
        copy(cal.pt9Data.PNT, static_cast<int64_t>(cal.pt9Data.PNT.size()));
        return true;
    }
    if (static_cast<size_t>(layer) >= cal.stackData.size())
        return false;
    const param::StackData& grid = cal.stackData[static_cast<size_t>(layer)];
    size = grid.nGridSize;
    copy(grid.gridPoints, static_cast<int64_t>(grid.gridPoints.size()));
    return true;
}

bool KqwCal::setCalibPnts(const char* path, int layer, int size, tagCalData* points)
{
    tagLenPar par = recordOf(path);
    auto& cal = par.calPar;
    const size_t n = size < 0 ? 0 : static_cast<size_t>(size) * static_cast<size_t>(size);
    if (layer < 0 && size == 3) {
        std::copy_n(points, cal.pt9Data.PNT.size(), cal.pt9Data.PNT.begin());
    } else if (layer >= 0 && static_cast<size_t>(layer) < cal.stackData.size()) {
        param::StackData& grid = cal.stackData[static_cast<size_t>(layer)];
        if (size == grid.nGridSize)
            grid.gridPoints.assign(points, points + n);
    } else {
        // A grid of a negative size has no points and no form in the file.
        if (size < 0)
            return false;
        cal.stackData.push_back({size, 1, std::vector<tagCalData>(points, points + n)});
    }
    return saveUcf(path, par, CalVerion::Computed);
}

bool KqwCal::getEqualPnts(const char* path, int axis, int& count, tagPymPointF* points)
{
    lens::getEqualPoints(recordOf(path), axis, count, points, lens::EqualTables::NinePoint);
    return true;
}

bool KqwCal::setEqualPnts(const char* path, int axis, int count, tagPymPointF* points)
{
    tagLenPar par = recordOf(path);
    lens::setEqualPoints(par, axis, count, points, lens::EqualTables::NinePoint);
    return saveUcf(path, par, CalVerion::Computed);
}

bool KqwCal::loadUcf(const char* path, tagLenPar& par)
{
    return lens::loadLensFile(path ? path : "", par);
}

bool KqwCal::loadUcf(const wchar_t* path, tagLenPar& par)
{
    return lens::loadLensFile(narrowPath(path), par);
}

bool KqwCal::saveUcf(const char* path, tagLenPar& par, CalVerion version)
{
    par.calPar.calVersion = version;
    lens::computeCoefs(par);
    return lens::saveLensFile(path ? path : "", par);
}

bool KqwCal::saveUcf(const wchar_t* path, tagLenPar& par, CalVerion version)
{
    par.calPar.calVersion = version;
    lens::computeCoefs(par);
    return lens::saveLensFile(narrowPath(path), par);
}

} // namespace executor
