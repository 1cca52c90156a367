#include "executor/calib/CalibFunc.h"

#include "calib/DeviceUnits.h"
#include "calib/GridTwins.h"
#include "calib/HeadLensRecord.h"
#include "executor/calib/KqwGridCor.h"
#include "utils/log/Logger.h"
#include "utils/string/Codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace executor {

namespace {

using param::GalvoCorType;
using param::GalvoParam;
using lens::scaledUnits;
using lens::truncatedUnits;

// The mark types the mapping tells apart.
constexpr CalibFunc::MarkType kPlainMark = 2;
constexpr CalibFunc::MarkType kFirstFlyingMark = 100;
constexpr CalibFunc::MarkType kLastFlyingMark = 199;
// The largest side of a calibration point grid that one call asks for (a million points).
constexpr int kMaxCalibSide = 1024;
// The most equal-scale points one call delivers.
constexpr int kEqualPointRoom = 1000;

bool isFlying(CalibFunc::MarkType type)
{
    return type >= kFirstFlyingMark && type <= kLastFlyingMark;
}

std::string ansiPath(const char* path)
{
    return path ? utils::codec::utf82ANSI(path, std::strlen(path)) : std::string();
}

struct AxisFlags {
    bool flip;
    bool xInvert;
    bool yInvert;
};

AxisFlags lensFlags(const GalvoParam& g)
{
    return {g.calPar.nXYFlip != 0, g.calPar.nXInvert != 0, g.calPar.nYInvert != 0};
}

// The lens block's flags in lens-file mode, the head's in box mode.
AxisFlags modeFlags(const GalvoParam& g)
{
    return g.bUseCorFile ? lensFlags(g) : AxisFlags{g.bXYFlip, g.bXInvert, g.bYInvert};
}

// With the flip flag the X-invert flag negates y and the Y-invert flag x; axes never change.
void negateByFlags(float& x, float& y, const AxisFlags& f)
{
    const bool negX = f.flip ? f.yInvert : f.xInvert;
    const bool negY = f.flip ? f.xInvert : f.yInvert;
    if (negX)
        x = -x;
    if (negY)
        y = -y;
}

// The head's rotation, in single precision about its centre.
void rotateHead(float& x, float& y, const GalvoParam& g)
{
    const float a = g.rotateAngle * 0.017453292F;
    const float s = std::sin(a);
    const float c = std::cos(a);
    const float cx = g.rotateCenter.x;
    const float cy = g.rotateCenter.y;
    const float rx = x * c - y * s + cx * (1 - c) + cy * s;
    const float ry = y * c + x * s + cy * (1 - c) - cx * s;
    x = rx;
    y = ry;
}

// The mark's displacement and rotation, the rotation in double precision.
void displaceMark(float& x, float& y, const param::MRPara& mr)
{
    x += static_cast<float>(mr.fDx);
    y += static_cast<float>(mr.fDy);
    if (!(std::fabs(mr.fRa) >= 0.0001))
        return;
    const double a = mr.fRa * 0.017453292519943295;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double cx = static_cast<float>(mr.fCx);
    const double cy = static_cast<float>(mr.fCy);
    const double xd = x;
    const double yd = y;
    x = static_cast<float>(xd * c - yd * s + cx * (1 - c) + cy * s);
    y = static_cast<float>(yd * c + xd * s + cy * (1 - c) - cx * s);
}

// The aiming beam's scale and offset in millimetres.
void aimInMillimetres(float& x, float& y, const param::RedlightParam& red)
{
    x = x * red.scale.x + red.offset.x;
    y = y * red.scale.y + red.offset.y;
}

// The aiming beam's scale about the centre and offset in device units, after a lens correction.
void aimInDeviceUnits(param::PointI2d& dev, const GalvoParam& g, const param::RedlightParam& red)
{
    const int32_t c = g.nCenter;
    const int32_t x1 = truncatedUnits(static_cast<float>(dev.x - c) * red.scale.x + static_cast<float>(c));
    const int32_t y1 = truncatedUnits(static_cast<float>(dev.y - c) * red.scale.y + static_cast<float>(c));
    const AxisFlags f = modeFlags(g);
    const double dx = red.offset.x * g.unitsPerMm;
    const double dy = red.offset.y * g.unitsPerMm;
    dev.x = truncatedUnits(f.xInvert ? x1 - dx : x1 + dx);
    dev.y = truncatedUnits(f.yInvert ? y1 - dy : y1 + dy);
}

void logFailure(const char* format, GC::Err e)
{
    utils::Logger(utils::LogLevel::Error, "Executor").printf(format, static_cast<int>(e));
}

// Runs one engine computation on a widened copy of the grid and narrows it back on success.
template <typename Input>
bool computeGrid(GalvoGridCorPar& par, const Input& input, const char* failure)
{
    GC::GridCorPar grid = GC::twins::widened(par);
    GC::KqwGridCor engine;
    const GC::Err e = engine.gridCorCtrlPosCompute(grid, input);
    if (e != GC::Err::ErrNone) {
        logFailure(failure, e);
        return false;
    }
    par = GC::twins::narrowed(grid);
    return true;
}

} // namespace

bool CalibFunc::LP2DPEX(MarkType type, PointF pt, PointI& dev, const GalvoParam& galvo,
                        const param::RedlightParam& red, bool redLight, const param::MRPara* mr)
{
    float x = pt.x;
    float y = pt.y;
    if (galvo.corType != GalvoCorType::None) {
        x += galvo.offset.x;
        y += galvo.offset.y;
        if (std::fabs(galvo.rotateAngle) > 0.0001F)
            rotateHead(x, y, galvo);
    }
    if (mr)
        displaceMark(x, y, *mr);
    if (galvo.corType != GalvoCorType::Lens)
        return gridCorLogicPtToDevPt(type, {x, y}, dev, galvo, red, redLight);
    bool result = true;
    if (type == kPlainMark) {
        result = logicPtToDevPt({x, y}, dev, galvo);
    } else if (isFlying(type)) {
        return logicPtToDevPtFly(type, {x, y}, dev, galvo, red, redLight);
    } else {
        result = calibPoint(galvo, {x, y}, dev);
        if (redLight)
            aimInDeviceUnits(dev, galvo, red);
    }
    checkPtBound(dev, galvo.nResolution);
    return result;
}

void CalibFunc::checkPtBound(PointI& dev, int bound)
{
    dev.x = std::clamp(dev.x, 0, std::max(bound, 0));
    dev.y = std::clamp(dev.y, 0, std::max(bound, 0));
}

bool CalibFunc::logicPtToDevPt(PointF pt, PointI& dev, const GalvoParam& galvo)
{
    const AxisFlags f = lensFlags(galvo);
    float x = pt.x;
    float y = pt.y;
    negateByFlags(x, y, f);
    dev.x = scaledUnits(x, galvo.unitsPerMm, galvo.nCenter);
    dev.y = scaledUnits(y, galvo.unitsPerMm, galvo.nCenter);
    return true;
}

bool CalibFunc::logicPtToDevPtFly(MarkType, PointF pt, PointI& dev, const GalvoParam& galvo,
                                  const param::RedlightParam& red, bool redLight)
{
    float x = pt.x;
    float y = pt.y;
    if (redLight)
        aimInMillimetres(x, y, red);
    dev.x = scaledUnits(x, galvo.unitsPerMm, galvo.nCenter);
    dev.y = scaledUnits(y, galvo.unitsPerMm, galvo.nCenter);
    return true;
}

bool CalibFunc::calibPoint(const GalvoParam& galvo, PointF pt, PointI& dev)
{
    tagPymPointF in{pt.x, pt.y};
    negateByFlags(in.x, in.y, modeFlags(galvo));
    const tagLenPar par = lens::headLensRecord(galvo, lens::RecordForm::Full);
    tagPymPointF out;
    KqwCal& cal = lens::libraryCal();
    const bool result = galvo.bUseCorFile ? cal.Calib9Pt(par, in, out) : cal.CalibBox(par, in, out);
    dev.x = truncatedUnits(std::round(out.x));
    dev.y = truncatedUnits(std::round(out.y));
    return result;
}

bool CalibFunc::gridCorLogicPtToDevPt(MarkType type, PointF pt, PointI& dev, const GalvoParam& galvo,
                                      const param::RedlightParam& red, bool redLight)
{
    if (galvo.corType == GalvoCorType::Lens)
        return false;
    float x = pt.x;
    float y = pt.y;
    if (redLight)
        aimInMillimetres(x, y, red);
    bool result = true;
    if (galvo.corType == GalvoCorType::None) {
        dev.x = scaledUnits(x, galvo.unitsPerMm, galvo.nCenter);
        dev.y = scaledUnits(y, galvo.unitsPerMm, galvo.nCenter);
        if (isFlying(type))
            return true;
    } else {
        GC::KqwGridCor engine;
        const GC::Err e = engine.gridCorCompute(GC::twins::widened(galvo.gridCorPar), nullptr, nullptr, nullptr);
        if (e != GC::Err::ErrNone) {
            logFailure("gridCorLogicPtToDevPt::gridCorCompute failed, err=%d", e);
            return false;
        }
        GC::Point out;
        result = engine.logicPtToDevPt({x, y}, out) == GC::Err::ErrNone;
        if (!result)
            out = {};
        dev.x = truncatedUnits(out.x);
        dev.y = truncatedUnits(out.y);
    }
    checkPtBound(dev, galvo.nResolution);
    return result;
}

bool CalibFunc::loadUcf(const char* path, GalvoParam& galvo)
{
    tagLenPar par = lens::headLensRecord(galvo, lens::RecordForm::Short);
    if (!lens::libraryCal().loadUcf(ansiPath(path).c_str(), par))
        return false;
    lens::updateHead(galvo, par);
    return true;
}

bool CalibFunc::saveUcf(const char* path, GalvoParam& galvo, CalVerion version)
{
    galvo.calPar.calVersion = version;
    tagLenPar par = lens::headLensRecord(galvo, lens::RecordForm::Short);
    if (!lens::libraryCal().saveUcf(ansiPath(path).c_str(), par, version))
        return false;
    lens::updateHead(galvo, par);
    return true;
}

bool CalibFunc::getBasePara(const char* path, double& galvoSize, double& valSize, int& count)
{
    return lens::libraryCal().getBasePara(ansiPath(path).c_str(), galvoSize, valSize, count);
}

bool CalibFunc::getRecManParas(Lvs lvs, double value, CalPar in, CalPar& out)
{
    double par[9];
    std::copy(in.values.begin(), in.values.end(), par);
    par[8] = value;
    double answer[8] = {};
    if (!lens::libraryCal().getRecManParas(lvs.values.data(), par, answer))
        return false;
    std::copy(std::begin(answer), std::end(answer), out.values.begin());
    return true;
}

bool CalibFunc::getEqualPnts(const char* path, int selector, std::vector<PointF>& points)
{
    std::vector<tagPymPointF> buffer(kEqualPointRoom);
    int count = kEqualPointRoom;
    if (!lens::libraryCal().getEqualPnts(ansiPath(path).c_str(), selector, count, buffer.data()))
        return false;
    const int delivered = std::clamp(count, 0, kEqualPointRoom);
    for (int i = 0; i < delivered; ++i)
        points.push_back({buffer[static_cast<size_t>(i)].x, buffer[static_cast<size_t>(i)].y});
    return true;
}

bool CalibFunc::setEqualPnts(const char* path, int selector, const std::vector<PointF>& points)
{
    std::vector<tagPymPointF> buffer;
    for (const PointF& p : points)
        buffer.push_back({p.x, p.y});
    return lens::libraryCal().setEqualPnts(ansiPath(path).c_str(), selector, static_cast<int>(buffer.size()),
                                           buffer.data());
}

bool CalibFunc::getCalibPnts(const char* path, int selector, int& n, std::vector<param::CalData>& points)
{
    if (n < 0 || n > kMaxCalibSide)
        return false;
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::vector<tagCalData> buffer(count);
    if (!lens::libraryCal().getCalibPnts(ansiPath(path).c_str(), selector, n, buffer.data()))
        return false;
    points.insert(points.end(), buffer.begin(), buffer.end());
    return true;
}

bool CalibFunc::setCalibPnts(const char* path, int selector, int n, const std::vector<param::CalData>& points)
{
    if (n < 0 || static_cast<uint64_t>(n) * static_cast<uint64_t>(n) > points.size())
        return false;
    std::vector<tagCalData> buffer(points.begin(), points.begin() + static_cast<ptrdiff_t>(n) * n);
    return lens::libraryCal().setCalibPnts(ansiPath(path).c_str(), selector, n, buffer.data());
}

bool CalibFunc::gridCorCtrlPosCompute(GalvoGridCorPar& par, const GalvoGridLayerData& layer)
{
    return computeGrid(par, GC::twins::widened(layer), "gridCorCtrlPosCompute GridLayerData, failed:err=%d");
}

bool CalibFunc::gridCorCtrlPosCompute(GalvoGridCorPar& par, const param::GalvoBox& box)
{
    return computeGrid(par, GC::twins::boxOf(box, par), "gridCorCtrlPosCompute GalvoBox, failed:err=%d");
}

bool CalibFunc::gridCorCtrlPosCompute(GalvoGridCorPar& par, const GalvoGridFourPar& four)
{
    return computeGrid(par, four, "gridCorCtrlPosCompute fourPar, failed:err=%d");
}

bool CalibFunc::gridCorCtrlPosCompute(GalvoGridCorPar& par, const GalvoGridMultiLayerPar& multi)
{
    return computeGrid(par, GC::twins::widened(multi), "gridCorCtrlPosCompute multiLayerPar failed:err=%d");
}

bool CalibFunc::gridCorCompute(const GalvoGridCorPar& par, const GalvoGridAfterPara* after, GalvoGridCorCoeff* coeff,
                               GalvoGridCorCalibResult* result)
{
    const GC::GridAfterPara placement = after ? *after : GC::GridAfterPara{};
    GC::GridCorCoeff table;
    GC::GridCorrectCalibResult report;
    GC::KqwGridCor engine;
    const GC::Err e = engine.gridCorCompute(GC::twins::widened(par), &placement, &table, &report);
    if (e != GC::Err::ErrNone) {
        logFailure("gridCorCompute failed:err=%d", e);
        return false;
    }
    if (coeff)
        *coeff = GC::twins::narrowed(table);
    if (result)
        *result = report;
    return true;
}

bool CalibFunc::readCor(const char* path, GalvoGridCorPar& par)
{
    GC::GridCorPar grid;
    GC::KqwGridCor engine;
    if (engine.readCor(ansiPath(path).c_str(), grid) != GC::Err::ErrNone)
        return false;
    par = GC::twins::narrowed(grid);
    return true;
}

bool CalibFunc::saveCor(const char* path, GalvoGridCorPar& par)
{
    GC::GridCorPar grid = GC::twins::widened(par);
    GC::KqwGridCor engine;
    return engine.saveCor(ansiPath(path).c_str(), grid) == GC::Err::ErrNone;
}

} // namespace executor
