#include "calib/LensCoefficients.h"

#include "calib/LensEvaluation.h"

#include <cmath>

namespace executor::lens {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;

using Points = std::array<tagCalData, 9>;

void store(double& element, double value)
{
    if (std::isfinite(value))
        element = value;
}

// Slope of an edge in single precision; 0 when its denominator is below 1e-6.
double slope(float num, float den)
{
    return std::fabs(den) < 1e-6 ? 0.0 : static_cast<double>(num / den);
}

// Half-axes, offsets, the axis angle, the shear and the six scales from (unwarped) points.
void axesAndScales(tagLenPar& par, const Points& p)
{
    auto& c = par.calPar.pt9Data;
    store(c.AxisXL, std::fabs(p[3].X));
    store(c.AxisXR, std::fabs(p[5].X));
    store(c.AxisYT, std::fabs(p[1].Y));
    store(c.AxisYB, std::fabs(p[7].Y));
    store(c.OX, (c.AxisXR - c.AxisXL) / 2);
    store(c.OY, (c.AxisYT - c.AxisYB) / 2);
    store(c.Y2XAngle, lineAngle(p[1], p[7], p[3], p[5]));
    const double plx = std::fabs(c.Y2XAngle) < 1e-6 ? 0.0 : std::tan(c.Y2XAngle - kHalfPi);
    store(c.PLX, plx);
    store(c.PLY, plx);
    const double v = par.ValSize;
    store(c.SXL, v / (c.AxisXL * 2));
    store(c.SXR, v / (c.AxisXR * 2));
    store(c.SX, v / (c.AxisXL + c.AxisXR));
    store(c.SYT, v / (c.AxisYT * 2));
    store(c.SYB, v / (c.AxisYB * 2));
    store(c.SY, v / (c.AxisYT + c.AxisYB));
}

// Shears the four corners once (P6, P0, P8, P2) and takes the edge slopes from them.
void shearedSlopes(tagLenPar& par, Points& p)
{
    auto& c = par.calPar.pt9Data;
    for (const int i : {6, 0, 8, 2})
        p[i].X = static_cast<float>(p[i].X - static_cast<double>(p[i].Y) * c.PLX);
    store(c.TXL, slope(p[6].X - p[0].X, p[6].Y - p[0].Y));
    store(c.TXR, slope(p[8].X - p[2].X, p[8].Y - p[2].Y));
    store(c.TYT, slope(p[0].Y - p[2].Y, p[0].X - p[2].X));
    store(c.TYB, slope(p[6].Y - p[8].Y, p[6].X - p[8].X));
}

// k[2] and k[3]: the cross terms that bring the pre-corrected actual positions onto the set
// positions in device units.
void crossTerms(tagLenPar& par, const Points& p)
{
    auto& c = par.calPar.pt9Data;
    const double u = static_cast<double>(par.Resolution) / par.galvoSize;
    std::vector<double> designX, targetX, designY, targetY;
    for (const tagCalData& point : p) {
        float qx = point.X;
        float qy = point.Y;
        preCorrect(par, qx, qy);
        const double x = qx;
        const double y = qy;
        designX.push_back(x * y * y);
        targetX.push_back(point.x * u - x * u);
        designY.push_back(y * x * x);
        targetY.push_back(point.y * u - y * u);
    }
    c.k[0] = 1.0;
    store(c.k[2], leastSquaresOne(designX, targetX));
    c.k[1] = 1.0;
    store(c.k[3], leastSquaresOne(designY, targetY));
}

// The quadratic coefficient of one axis over three points of the middle row or column.
double quadraticFit(float a0, float s0, float a1, float s1, float a2, float s2)
{
    const std::vector<double> design{a0 * a0, a1 * a1, a2 * a2};
    const std::vector<double> targets{s0 - a0, s1 - a1, s2 - a2};
    return leastSquaresOne(design, targets);
}

} // namespace

void computeCoefs(tagLenPar& par)
{
    if (par.calPar.calVersion == CalVerion::TextFile)
        computeCoefsP(par);
    else
        computeCoefsQ(par);
}

void computeCoefsP(tagLenPar& par)
{
    Points p = par.calPar.pt9Data.PNT;
    const double area1 = triArea(p[3], p[4], p[5]);
    const double area2 = triArea(p[7], p[4], p[1]);
    if (area1 > 0.0001 || area2 > 0.0001) {
        // The straighter middle line is the reference; Q stands at its first point's set position.
        tagCalData q;
        const bool column = area1 > area2;
        const tagCalData& from = column ? p[1] : p[3];
        q.X = from.x;
        q.Y = from.y;
        double angle = column ? lineAngle(p[1], p[7], q, p[4]) : lineAngle(p[3], p[5], q, p[4]);
        if (angle > kHalfPi)
            angle -= kPi;
        if (std::fabs(angle) >= 1e-6) {
            const tagCalData centre = p[4];
            for (tagCalData& point : p)
                rotateActual(point, centre, angle);
        }
    }
    axesAndScales(par, p);
    shearedSlopes(par, p);
    crossTerms(par, p);
}

void computeCoefsQ(tagLenPar& par)
{
    auto& c = par.calPar.pt9Data;
    Points p = c.PNT;
    Points plain = c.PNT;
    c.quadCoefX[0] = 1.0;
    store(c.quadCoefX[1], quadraticFit(p[3].X, p[3].x, p[4].X, p[4].x, p[5].X, p[5].x));
    c.quadCoefY[0] = 1.0;
    store(c.quadCoefY[1], quadraticFit(p[1].Y, p[1].y, p[4].Y, p[4].y, p[7].Y, p[7].y));
    for (tagCalData& point : p) {
        const double X = point.X;
        const double Y = point.Y;
        point.X = static_cast<float>(c.quadCoefX[1] * X * X + X);
        point.Y = static_cast<float>(c.quadCoefY[1] * Y * Y + Y);
    }
    axesAndScales(par, plain);
    shearedSlopes(par, plain);
    crossTerms(par, p);
}

double triArea(const tagCalData& a, const tagCalData& b, const tagCalData& c)
{
    const float twice = a.X * b.Y + b.X * c.Y + c.X * a.Y - a.X * c.Y - b.X * a.Y - c.X * b.Y;
    return std::fabs(twice) / 2;
}

double lineAngle(const tagCalData& a1, const tagCalData& a2, const tagCalData& b1, const tagCalData& b2)
{
    const double dxA = static_cast<double>(a2.X) - a1.X;
    const double dxB = static_cast<double>(b2.X) - b1.X;
    const double mA = (static_cast<double>(a2.Y) - a1.Y) / dxA;
    const double mB = (static_cast<double>(b2.Y) - b1.Y) / dxB;
    const bool slopedA = std::fabs(dxA) > 0;
    const bool slopedB = std::fabs(dxB) > 0;
    if (slopedA && slopedB)
        return std::atan((mB - mA) / (1 + mA * mB));
    if (slopedB)
        return std::atan(mB) + kHalfPi;
    return kHalfPi - std::atan(mA);
}

void rotateActual(tagCalData& p, const tagCalData& centre, double angle)
{
    const double dx = static_cast<double>(p.X) - centre.X;
    const double dy = static_cast<double>(p.Y) - centre.Y;
    p.X = static_cast<float>(dx * std::cos(angle) - dy * std::sin(angle) + centre.X);
    p.Y = static_cast<float>(dx * std::sin(angle) + dy * std::cos(angle) + centre.Y);
}

double leastSquaresOne(const std::vector<double>& design, const std::vector<double>& targets)
{
    double normal = 0;
    for (const double a : design)
        normal += a * a;
    const double inverse = 1.0 / normal;
    double beta = 0;
    for (size_t j = 0; j < design.size() && j < targets.size(); ++j)
        beta += inverse * design[j] * targets[j];
    return beta;
}

} // namespace executor::lens
