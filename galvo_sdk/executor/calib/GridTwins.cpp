#include "calib/GridTwins.h"

namespace executor::GC::twins {

namespace {

std::vector<Point> widenedPoints(const std::vector<param::PointF2d>& points)
{
    std::vector<Point> out;
    out.reserve(points.size());
    for (const param::PointF2d& p : points)
        out.push_back({p.x, p.y});
    return out;
}

std::vector<param::PointF2d> narrowedPoints(const std::vector<Point>& points)
{
    std::vector<param::PointF2d> out;
    out.reserve(points.size());
    for (const Point& p : points)
        out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
}

GridFlags flagsOf(bool xInvert, bool yInvert, bool xyFlip)
{
    return {static_cast<uint8_t>(xInvert), static_cast<uint8_t>(yInvert), static_cast<uint8_t>(xyFlip)};
}

} // namespace

GridCorPar widened(const GalvoGridCorPar& par)
{
    GridCorPar out;
    out.fieldSize = par.fieldSize;
    out.resolution = static_cast<uint32_t>(par.resolution);
    out.flags = flagsOf(par.xInvert, par.yInvert, par.xyFlip);
    out.cols = par.cols;
    out.rows = par.rows;
    out.logicPts = widenedPoints(par.logicPts);
    out.measPts = widenedPoints(par.measPts);
    out.ctrlPts = widenedPoints(par.ctrlPts);
    return out;
}

GalvoGridCorPar narrowed(const GridCorPar& par)
{
    GalvoGridCorPar out;
    out.fieldSize = par.fieldSize;
    out.resolution = static_cast<int32_t>(par.resolution);
    out.xInvert = par.flags.xInvert != 0;
    out.yInvert = par.flags.yInvert != 0;
    out.xyFlip = par.flags.xyFlip != 0;
    out.cols = par.cols;
    out.rows = par.rows;
    out.logicPts = narrowedPoints(par.logicPts);
    out.measPts = narrowedPoints(par.measPts);
    out.ctrlPts = narrowedPoints(par.ctrlPts);
    return out;
}

GridLayerData widened(const GalvoGridLayerData& layer)
{
    return {layer.cols, layer.rows, widenedPoints(layer.logicPts), widenedPoints(layer.measPts)};
}

GridMultiLayerPar widened(const GalvoGridMultiLayerPar& multi)
{
    GridMultiLayerPar out;
    out.fieldSize = multi.fieldSize;
    out.resolution = static_cast<uint32_t>(multi.resolution);
    out.flags = flagsOf(multi.xInvert, multi.yInvert, multi.xyFlip);
    for (const GalvoGridLayerData& layer : multi.layers)
        out.layers.push_back(widened(layer));
    return out;
}

GalvoGridCorCoeff narrowed(const GridCorCoeff& coeff)
{
    return {narrowedPoints(coeff.coeffs)};
}

calibBoxPara boxOf(const param::GalvoBox& box, const GalvoGridCorPar& grid)
{
    calibBoxPara out;
    out.flags = flagsOf(grid.xInvert, grid.yInvert, grid.xyFlip);
    out.scaleX = box.scaleX;
    out.scaleY = box.scaleY;
    out.prrlX = box.prrlX;
    out.prrlY = box.prrlY;
    out.bucketX = box.bucketX;
    out.bucketY = box.bucketY;
    out.trapeX = box.trapeX;
    out.trapeY = box.trapeY;
    return out;
}

} // namespace executor::GC::twins
