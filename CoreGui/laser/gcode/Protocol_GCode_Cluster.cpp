// Clustered raster output: consecutive raster steps of one direction become
// one move whose S word lists the power of every step ("S100:200:300").
#include "laser/gcode/Protocol_GCode_Base.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RatioTolerance = 0.002;
constexpr double SameCoordinate = 0.0025;
constexpr double EmptyStep = 1e-7;

bool near(double a, double b) { return std::fabs(a - b) < RatioTolerance; }

// The ratio num / den taken on both axes, or 0 when they disagree; each axis
// whose denominator is 0 gives way to the other.
bool consistentRatio(double nx, double dx, double ny, double dy, double& ratio)
{
    const double rx = dx != 0.0 ? nx / dx : 0.0;
    const double ry = dy != 0.0 ? ny / dy : 0.0;
    if (rx != 0.0) {
        if (ry != 0.0 && std::fabs(rx - ry) >= RatioTolerance)
            return false;
        ratio = rx;
    } else {
        ratio = ry;
    }
    return true;
}

// A whole multiple 1 to 4 within the tolerance, else 0.
int wholeRatio(double ratio)
{
    for (int k = 1; k <= 4; ++k)
        if (near(ratio, k))
            return k;
    return 0;
}

} // namespace

bool Protocol_GCode_Base::TryAddToCluster(GCodeCluster& c, const Point2& point, const Point2& previous,
                                          float power) const
{
    const double sx = double(point.x) - double(previous.x);
    const double sy = double(point.y) - double(previous.y);
    if (sx * sx + sy * sy < EmptyStep)
        return true;
    const int maximum = std::max(1, maxClusterSize);
    if (c.cells.size() < maximum)
        c.cells.resize(maximum);
    if (c.count == 0) {
        c.cells[0] = power;
        c.count = 1;
        c.baseX = sx;
        c.baseY = sy;
        return true;
    }
    if (c.count >= maximum)
        return false;

    const double bx = c.baseX;
    const double by = c.baseY;
    double ratio = 0.0;
    if (std::fabs(bx) > std::fabs(sx) || std::fabs(by) > std::fabs(sy)) {
        // A shorter step: the cells so far are split into steps of its length.
        if (!consistentRatio(bx, sx, by, sy, ratio))
            return false;
        if (std::fabs(sx * ratio - bx) > RatioTolerance || std::fabs(sy * ratio - by) > RatioTolerance)
            return false;
        const int k = wholeRatio(ratio);
        if (k == 0)
            return false;
        if (k > 1) {
            if (c.count > (maximum - 1) / k)
                return false;
            for (int i = c.count - 1; i >= 0; --i)
                for (int j = k - 1; j >= 0; --j)
                    c.cells[i * k + j] = c.cells[i];
            c.count *= k;
            c.baseX = sx;
            c.baseY = sy;
        }
        c.cells[c.count++] = power;
        return true;
    }
    // As long or longer: the step takes as many cells as base steps it spans.
    if (!consistentRatio(sx, bx, sy, by, ratio))
        return false;
    if (std::fabs(bx * ratio - sx) > RatioTolerance || std::fabs(by * ratio - sy) > RatioTolerance)
        return false;
    const int k = wholeRatio(ratio);
    if (k == 0 || c.count > maximum - k)
        return false;
    for (int j = 0; j < k; ++j)
        c.cells[c.count++] = power;
    return true;
}

void Protocol_GCode_Base::WriteClusteredMove(bool firing, const Point2& point, const GCodeCluster& c,
                                             QByteArray& out, bool rapidWhenIdle)
{
    if (c.count == 0)
        return;
    const double dx = double(point.x) - ws.originX - ws.lastX;
    const double dy = double(point.y) - ws.originY - ws.lastY;
    if (std::fabs(dx) < SameCoordinate && std::fabs(dy) < SameCoordinate)
        return;
    const int c3 = coordinateDecimals;
    const float df = ws.distanceFactor;
    if (variablePower.load() == 1) {
        const int mode = (!firing && rapidWhenIdle) ? 0 : 1;
        if (!compactMotionWords || ws.motionMode != mode)
            out += mode == 0 ? "G0 " : "G1 ";
        ws.motionMode = mode;
    }
    double advanceX = 0.0;
    double advanceY = 0.0;
    if (std::fabs(dx) >= SameCoordinate) {
        out += xLetter;
        advanceX = double(AppendNumber(float(dx * df * axisSign), c3, out)) * axisSign / df;
    }
    if (std::fabs(dy) >= SameCoordinate) {
        if (rotaryLetter == 'Y') {
            out += yLetter;
            advanceY = double(AppendNumber(float(dy * rotaryScale * df * axisSign), c3, out)) * axisSign / df
                / rotaryScale;
        } else {
            out += rotaryLetter;
            advanceY = double(AppendNumber(float(dy * rotaryScale * df), c3, out)) / df / rotaryScale;
        }
    }
    if (ws.motionMode == 1) {
        const bool speedUp = !firing && (std::fabs(dx) > 1.0 || std::fabs(dy) > 1.0) && skipWhite
            && skipWhiteSpeed > ws.lastF;
        if (std::fabs(ws.currentSpeed - ws.lastF) >= SameCoordinate && !speedUp) {
            out += 'F';
            AppendNumber(FeedPerMinute(ws.currentSpeed), c3 - 1, out);
            ws.lastF = ws.currentSpeed;
        }
        if (firing) {
            out += 'S';
            for (int i = 0; i < c.count; ++i) {
                if (i > 0)
                    out += ':';
                AppendNumber(c.cells[i] / 100.0f * sScale, powerDecimals, out);
            }
            // The cells leave the power of one of them in force: known only
            // when they are all the same.
            const bool even = std::all_of(c.cells.cbegin(), c.cells.cbegin() + c.count,
                                          [&](float cell) { return cell == c.cells[0]; });
            ws.lastS = even ? c.cells[0] : -1.0f;
        } else {
            if (speedUp) {
                out += 'F';
                AppendNumber(FeedPerMinute(skipWhiteSpeed), c3 - 1, out);
                ws.lastF = skipWhiteSpeed;
            }
            if (std::fabs(ws.lastS - ws.currentPower) >= SameCoordinate) {
                out += "S0";
                ws.lastS = 0.0f;
            }
        }
    }
    out += '\n';
    ws.lastX += advanceX;
    ws.lastY += advanceY;
}

float Protocol_GCode_Base::FeedPerMinute(float speed) const
{
    if (ws.unitsMode == 4 || ws.unitsMode == 5)
        return speed * 60.0f / 25.4f;
    return speed * 60.0f * ws.distanceFactor;
}

double Protocol_GCode_Base::AppendFirstAxis(double x, QByteArray& out) const
{
    out += xLetter;
    return double(AppendNumber(float(x * ws.distanceFactor * axisSign), coordinateDecimals, out)) * axisSign
        / ws.distanceFactor;
}

double Protocol_GCode_Base::AppendSecondAxis(double y, QByteArray& out) const
{
    out += SecondLetter();
    if (rotaryLetter == 'A')
        return double(AppendNumber(float(y * rotaryScale), 3, out)) / rotaryScale;
    return double(AppendNumber(float(y * rotaryScale * ws.distanceFactor * axisSign), coordinateDecimals, out))
        * axisSign / ws.distanceFactor / rotaryScale;
}
