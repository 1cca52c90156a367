#include "calib/GridShapes.h"

#include <cmath>
#include <utility>

namespace executor::GC {

std::vector<Point> nominalGrid(float w, int n)
{
    std::vector<Point> points;
    const float step = w / static_cast<float>(n - 1);
    for (int r = 0; r < n; ++r) {
        const float y = w / 2 - static_cast<float>(r) * step;
        for (int c = 0; c < n; ++c)
            points.push_back({static_cast<double>(static_cast<float>(c) * step - w / 2), static_cast<double>(y)});
    }
    return points;
}

GridLayerData fourLayer(const GridFourPar& f)
{
    GridLayerData layer;
    layer.cols = 3;
    layer.rows = 3;
    layer.logicPts = nominalGrid(f.patternSize, 3);
    const double ew = f.edgeWidth / 2.0;
    const double eh = f.edgeHeight / 2.0;
    const double mw = f.midWidth / 2.0;
    const double mh = f.midHeight / 2.0;
    layer.measPts = {{-ew, eh}, {0, mh}, {ew, eh}, {-mw, 0}, {0, 0}, {mw, 0}, {-ew, -eh}, {0, -mh}, {ew, -eh}};
    return layer;
}

namespace {

// The ten coefficients of the box prediction.
struct BoxCoefficients {
    double c[10] = {};
};

BoxCoefficients boxCoefficients(const calibBoxPara& box, double k, uint32_t resolution)
{
    const double a = box.angle * 3.14159265358979323846 / 180.0;
    const double sx = box.flags.xInvert ? -1.0 : 1.0;
    const double sy = box.flags.yInvert ? -1.0 : 1.0;
    const double f = box.flags.xyFlip ? 0.0 : 1.0;
    const double g = box.flags.xyFlip ? 1.0 : 0.0;
    const double o = (static_cast<double>(resolution) + 1) * 0.5;
    const double h = g * sx * std::cos(a) + f * sy * std::sin(a);
    const double l = f * sx * std::cos(a) + g * sy * std::sin(a);
    const double m = f * sy * std::cos(a) - g * sx * std::sin(a);
    const double b = g * sy * std::cos(a) - f * sx * std::sin(a);
    BoxCoefficients bc;
    double* c = bc.c;
    c[0] = ((box.prrlX - 1) * box.scaleY * h + l * box.scaleX) * k / 100;
    c[1] = ((box.prrlX - 1) * box.scaleY * m + b * box.scaleX) * k / 100;
    c[2] = box.offsetX * k;
    c[3] = (box.bucketX - 1) / (o * o);
    c[8] = (box.trapeX - 1) / o;
    c[4] = ((box.prrlY - 1) * box.scaleX * l + h * box.scaleY) * k / 100;
    c[5] = ((box.prrlY - 1) * box.scaleX * b + m * box.scaleY) * k / 100;
    c[6] = box.offsetY * k;
    c[7] = (box.bucketY - 1) / (o * o);
    c[9] = (box.trapeY - 1) / o;
    return bc;
}

} // namespace

Err boxGrid(const GridCorPar& grid, calibBoxPara box, GridCorPar& out)
{
    box.flags = grid.flags;
    if (box.flags.xyFlip) {
        std::swap(box.scaleX, box.scaleY);
        std::swap(box.prrlX, box.prrlY);
        std::swap(box.offsetX, box.offsetY);
        std::swap(box.bucketX, box.bucketY);
        std::swap(box.trapeX, box.trapeY);
    }
    out = grid;
    out.cols = 3;
    out.rows = 3;
    out.logicPts = nominalGrid(static_cast<float>(0.8 * grid.fieldSize), 3);
    out.ctrlPts.clear();
    const double k = grid.resolution / grid.fieldSize;
    const BoxCoefficients coefficients = boxCoefficients(box, k, grid.resolution);
    const double* c = coefficients.c;
    for (const Point& p : out.logicPts) {
        const double B = c[0] * p.x + c[1] * p.y + c[2];
        const double W = c[4] * p.x + c[5] * p.y + c[6];
        const double C = B * (1 + c[3] * W * W);
        const double D = W * (1 + c[7] * B * B);
        const double E = c[8] * D + c[9] * C;
        if (!(std::fabs(E) < 0.5))
            return Err::ErrParam;
        out.ctrlPts.push_back({C / (E + 1), D / (E + 1)});
    }
    out.measPts = out.logicPts;
    return Err::ErrNone;
}

} // namespace executor::GC
