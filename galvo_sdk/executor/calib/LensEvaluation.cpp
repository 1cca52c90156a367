#include "calib/LensEvaluation.h"

#include <cmath>

namespace executor::lens {

namespace {

double unitsPerMm(const tagLenPar& par)
{
    return static_cast<double>(par.Resolution) / par.galvoSize;
}

// Adds the centre and clamps into the device range.
void centreAndClamp(const tagLenPar& par, tagPymPointF& out)
{
    const float centre = static_cast<float>(par.nCenter);
    out.x += centre;
    out.y += centre;
    clampToDevice(par, out);
}

enum class SmallOffset : uint8_t { Ignored, Quartered };

// The shared body of both nine-point variants; `warped` is the input after the Q warp.
bool calib9Pt(const tagLenPar& par, tagPymPointF in, tagPymPointF warped, SmallOffset small, tagPymPointF& out)
{
    const auto& cal = par.calPar;
    const auto& c = cal.pt9Data;
    const double u = unitsPerMm(par);
    float qx = warped.x;
    float qy = warped.y;
    preCorrect(par, qx, qy);
    const double dqx = qx;
    const double dqy = qy;
    out.x = static_cast<float>(dqx * u + dqx * (c.k[2] * dqy * dqy));
    out.y = static_cast<float>(dqy * u + dqy * (c.k[3] * dqx * dqx));

    const bool flip = cal.nXYFlip != 0;
    const double fX = flip ? c.SY : c.SX;
    const double fY = flip ? c.SX : c.SY;
    const auto inv = [&](tagPymPointF p) {
        return applyInverts(p, static_cast<uint32_t>(cal.nXYFlip), static_cast<uint32_t>(cal.nXInvert),
                            static_cast<uint32_t>(cal.nYInvert));
    };
    const tagPymPointF p = inv(in);
    tagPymPointF sum;
    for (const param::StackData& grid : cal.stackData) {
        const tagPymPointF d = gridOffset(par, p, grid);
        sum.x += d.x;
        sum.y += d.y;
    }
    sum = inv(sum);
    const auto applyOffset = [&](float& v, float s, double f) {
        const double shift = u * static_cast<double>(s) * f;
        if (small == SmallOffset::Ignored) {
            if (std::fabs(s) >= 0.001)
                v = static_cast<float>(v - shift);
        } else if (std::fabs(s) > 0.001) {
            v = static_cast<float>(v - shift);
        } else {
            v = static_cast<float>(v - shift / 4);
        }
    };
    applyOffset(out.x, sum.x, fX);
    applyOffset(out.y, sum.y, fY);

    if (cal.nEquiCor == 1) {
        const double rx = ratioLookup(cal.nEquiPntNum, in.x, lensTable(par, LensTable::XT), lensTable(par, LensTable::XR));
        const double ry = ratioLookup(cal.nEquiPntNum, in.y, lensTable(par, LensTable::YT), lensTable(par, LensTable::YR));
        out.x = out.x * static_cast<float>(rx);
        out.y = out.y * static_cast<float>(ry);
    }
    centreAndClamp(par, out);
    return true;
}

// a + ((b - a) s) / cell, in single precision.
float along(float a, float b, float s, float cell)
{
    return a + ((b - a) * s) / cell;
}

} // namespace

void clampToDevice(const tagLenPar& par, tagPymPointF& out)
{
    const float top = static_cast<float>(par.Resolution);
    for (float* v : {&out.x, &out.y}) {
        // Data that evaluates to no number at all (0 times an overflowing term) sends the head to
        // the field's centre, never to an undefined position.
        if (std::isnan(*v))
            *v = static_cast<float>(par.nCenter);
        if (*v < 0)
            *v = 0;
        else if (*v > top)
            *v = top;
    }
}

tagPymPointF applyInverts(tagPymPointF p, uint32_t flip, uint32_t xInvert, uint32_t yInvert)
{
    tagPymPointF q = p;
    if (flip == 0) {
        if (xInvert)
            q.x = -p.x;
        if (yInvert)
            q.y = -p.y;
    } else {
        if (xInvert)
            q.y = -p.y;
        if (yInvert)
            q.x = -p.x;
    }
    return q;
}

void preCorrect(const tagLenPar& par, float& x, float& y)
{
    const auto& c = par.calPar.pt9Data;
    x = static_cast<float>(x - static_cast<double>(y) * c.PLX);
    const double X = x;
    const double Y = y;
    if (X < 0)
        x = static_cast<float>(x + Y * c.TXL * X / c.AxisXL);
    else if (X > 0)
        x = static_cast<float>(x - Y * c.TXR * X / c.AxisXR);
    if (Y < 0)
        y = static_cast<float>(y + X * c.TYB * Y / c.AxisYB);
    else if (Y > 0)
        y = static_cast<float>(y - X * c.TYT * Y / c.AxisYT);
    x = static_cast<float>(x * c.SX);
    y = static_cast<float>(y * c.SY);
}

tagPymPointF gridOffset(const tagLenPar& par, tagPymPointF p, const param::StackData& grid)
{
    const int n = grid.nGridSize;
    if (n < 2 || grid.gridPoints.size() < static_cast<size_t>(n) * static_cast<size_t>(n))
        return {};
    const float half = static_cast<float>(par.ValSize / 2);
    const float cell = static_cast<float>(par.ValSize / (n - 1));
    const float px = p.x < -half ? -half : (p.x > half ? half : p.x);
    const float py = p.y < -half ? -half : (p.y > half ? half : p.y);
    const auto& pts = grid.gridPoints;
    for (int i = 1; i < n; ++i) {
        for (int j = 1; j < n; ++j) {
            const size_t d = static_cast<size_t>(i - 1) * n + (j - 1);
            const param::CalData& A = pts[d];
            const param::CalData& B = pts[d + 1];
            const param::CalData& C = pts[d + n + 1];
            const param::CalData& D = pts[d + n];
            if (!(A.x <= px && px <= C.x && C.y <= py && py <= A.y))
                continue;
            const float st = std::fabs(px - A.x);
            const float Xt = along(A.X, B.X, st, cell), Yt = along(A.Y, B.Y, st, cell);
            const float dtx = Xt - px, dty = Yt - A.y;
            const float sb = std::fabs(px - D.x);
            const float Xb = along(D.X, C.X, sb, cell), Yb = along(D.Y, C.Y, sb, cell);
            const float dbx = Xb - px, dby = Yb - D.y;
            const float sl = std::fabs(py - A.y);
            const float Xl = along(A.X, D.X, sl, cell), Yl = along(A.Y, D.Y, sl, cell);
            const float dly = Yl - py;
            const float sr = std::fabs(py - B.y);
            const float Xr = along(B.X, C.X, sr, cell), Yr = along(B.Y, C.Y, sr, cell);
            const tagPymPointF M = intersectLines(lineThrough({Xt, Yt}, {Xb, Yb}), lineThrough({Xl, Yl}, {Xr, Yr}));
            const float dx = std::fabs(Xb - Xt) > 0 ? dtx + (dbx - dtx) * (M.x - Xt) / (Xb - Xt) : dtx;
            const float dy = std::fabs(Yb - Yt) > 0 ? dty + (dby - dty) * (M.y - Yt) / (Yb - Yt) : dly;
            // Parallel edge lines (or a degenerate cell) give no crossing: no offset from this grid.
            if (!std::isfinite(dx) || !std::isfinite(dy))
                return {};
            return {dx, dy};
        }
    }
    return {};
}

double ratioLookup(int count, double v, const tagLenPar::Table& set, const tagLenPar::Table& ratio)
{
    if (count <= 0 || count >= tagLenPar::kTableSize || std::fabs(v) < 1e-6)
        return 1.0;
    if (v <= set[0])
        return ratio[0];
    if (v >= set[count - 1])
        return ratio[count - 1];
    for (int i = 0; i + 1 < count; ++i) {
        if (set[i] <= v && v < set[i + 1]) {
            const double width = set[i + 1] - set[i];
            return std::fabs(width) > 0 ? ratio[i] + (v - set[i]) * (ratio[i + 1] - ratio[i]) / width : ratio[i];
        }
    }
    return 1.0;
}

Line lineThrough(tagPymPointF p1, tagPymPointF p2)
{
    const float a = p1.y - p2.y;
    const float b = p2.x - p1.x;
    const float c = p1.x * p2.y - p2.x * p1.y;
    return {a, b, c};
}

tagPymPointF intersectLines(const Line& l1, const Line& l2)
{
    const double det = l1.a * l2.b - l2.a * l1.b;
    return {static_cast<float>((l1.b * l2.c - l2.b * l1.c) / det), static_cast<float>((l1.c * l2.a - l2.c * l1.a) / det)};
}

bool calib9PtEvalP(const tagLenPar& par, tagPymPointF in, tagPymPointF& out)
{
    return calib9Pt(par, in, in, SmallOffset::Ignored, out);
}

bool calib9PtEvalQ(const tagLenPar& par, tagPymPointF in, tagPymPointF& out)
{
    const auto& c = par.calPar.pt9Data;
    const double x0 = in.x;
    const double y0 = in.y;
    const tagPymPointF warped{static_cast<float>(x0 + c.quadCoefX[1] * x0 * x0),
                              static_cast<float>(y0 + c.quadCoefY[1] * y0 * y0)};
    return calib9Pt(par, in, warped, SmallOffset::Quartered, out);
}

bool calibBoxEval(const tagLenPar& par, tagPymPointF in, tagPymPointF& out)
{
    const double k = unitsPerMm(par);
    const float x1 = static_cast<float>(in.x * par.scaleX / 100);
    const float y1 = static_cast<float>(in.y * par.scaleY / 100);
    const float x2 = static_cast<float>(x1 - (1 - par.prrlX) * y1);
    const float y2 = static_cast<float>(y1 - (1 - par.prrlY) * x1);
    const float x3 = static_cast<float>(x2 - (1 - par.trapeX) * y2 * x2 * 2 / par.galvoSize);
    const float y3 = static_cast<float>(y2 - (1 - par.trapeY) * x2 * y2 * 2 / par.galvoSize);
    const double X = x3 * k;
    const double Y = y3 * k;
    out.x = static_cast<float>(X + X * (par.bucketX - 1) * Y * Y / par.centerSquare);
    out.y = static_cast<float>(Y + Y * (par.bucketY - 1) * X * X / par.centerSquare);
    if (par.bEquiScaleCor == 1) {
        const tagPymPointF p = applyInverts(in, par.bXYFlip, par.bXInvert, par.bYInvert);
        out.x = out.x * static_cast<float>(ratioLookup(par.equiCorNum, p.x, par.setValX, par.fsrX));
        out.y = out.y * static_cast<float>(ratioLookup(par.equiCorNum, p.y, par.setValY, par.fsrY));
    }
    centreAndClamp(par, out);
    return true;
}

} // namespace executor::lens
