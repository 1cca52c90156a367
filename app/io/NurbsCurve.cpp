#include "io/NurbsCurve.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSameKnot = 1.0e-7;
constexpr double kTinyDenominator = 1.0e-20;
constexpr double kTinySum = 1.0e-9;
// Subdivision stops this deep, and once this many samples were made.
constexpr int kMaxDepth = 24;
constexpr qsizetype kMaxSamples = 1'000'000;

bool isFinitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    if (lengthSquared <= 0.0)
        return distance(p, a);
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return distance(p, a + d * t);
}

double distanceToLine(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double length = distance(a, b);
    if (length <= 0.0)
        return distance(p, a);
    return std::fabs((b.x() - a.x()) * (a.y() - p.y()) - (a.x() - p.x()) * (b.y() - a.y())) / length;
}

} // namespace

bool NurbsCurve::valid() const
{
    // A curve of degree p is made of p + 1 control points at least.
    if (degree < 1 || degree > kMaxDegree || controlPoints.size() <= degree)
        return false;
    if (knots.size() < controlPoints.size() + degree + 1)
        return false;
    return std::all_of(controlPoints.begin(), controlPoints.end(), isFinitePoint)
        && std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); })
        // De Boor's algorithm on knots that fall extrapolates far beyond the
        // control points, into numbers no path holds.
        && std::is_sorted(knots.begin(), knots.end())
        // A rational curve's weights are positive: a zero sum of weights has no point.
        && std::all_of(weights.begin(), weights.end(), [](double w) { return std::isfinite(w) && w > 0.0; });
}

void NurbsCurve::prepare(bool periodicCurve)
{
    const int p = degree;
    const auto k = int(knots.size());
    if (p < k) {
        for (int i = 0; i < p; ++i)
            knots[i] = knots[p];
        for (int i = k - p; i < k; ++i)
            knots[i] = knots[k - p - 1];
    }
    t0 = periodicCurve ? knots.value(p) : knots.value(0);
    range = knots.isEmpty() ? 0.0 : knots.last() - t0;
    if (weights.size() != controlPoints.size())
        weights = QList<double>(controlPoints.size(), 1.0);
    if (periodicCurve) {
        for (int i = 0; i < p && i < controlPoints.size(); ++i) {
            controlPoints.append(controlPoints[i]);
            weights.append(weights[i]);
        }
        for (int i = 0; i < p && i < k; ++i)
            knots.append(knots[i]);
    }
}

double NurbsCurve::basis(int i, int p, double u) const
{
    // Cox-de Boor, bottom up: n[j] holds N(i + j, d) for the degree d reached.
    QVarLengthArray<double, kMaxDegree + 2> n(p + 1);
    auto knot = [this](int index) { return knots.value(index); };
    for (int j = 0; j <= p; ++j)
        n[j] = knot(i + j) <= u && u < knot(i + j + 1) ? 1.0 : 0.0;
    for (int d = 1; d <= p; ++d) {
        for (int j = 0; j + d <= p; ++j) {
            const int a = i + j;
            const double leftDen = knot(a + d) - knot(a);
            const double rightDen = knot(a + d + 1) - knot(a + 1);
            const double left = std::fabs(leftDen) < kTinyDenominator ? 0.0 : n[j] * (u - knot(a)) / leftDen;
            const double right =
                std::fabs(rightDen) < kTinyDenominator ? 0.0 : n[j + 1] * (knot(a + d + 1) - u) / rightDen;
            n[j] = left + right;
        }
    }
    return n[0];
}

int findKnotIndex(double x, const QList<double>& knots, int lo, int hi)
{
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (knots.value(mid) == x) {
            int first = mid;
            while (first > 0 && knots[first - 1] == x)
                --first;
            return first;
        }
        if (knots.value(mid) < x)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return lo;
}

QPointF NurbsCurve::pointAt(double x) const
{
    const double u = x * range + t0;
    const int p = degree;
    const auto n = int(controlPoints.size());
    const int b = findKnotIndex(u, knots, 0, int(knots.size()) - p - 1);
    int first = b > p ? b - p - 1 : 0;
    for (; first < n; ++first) {
        const double v = basis(first, p, u);
        if (std::isnan(v)) {
            first = n;
            break;
        }
        if (v != 0.0)
            break;
    }
    if (first >= n)
        first = 0;
    auto accumulate = [&](int from, bool stopAtZero, double& sumN, double& sumWN, QPointF& sumWPN) {
        sumN = sumWN = 0.0;
        sumWPN = QPointF();
        for (int j = from; j < n; ++j) {
            const double v = basis(j, p, u);
            if (v == 0.0) {
                if (stopAtZero)
                    break;
                continue;
            }
            sumN += v;
            sumWN += weights.value(j, 1.0) * v;
            sumWPN += controlPoints[j] * (weights.value(j, 1.0) * v);
        }
    };
    double sumN = 0.0, sumWN = 0.0;
    QPointF sumWPN;
    accumulate(first, true, sumN, sumWN, sumWPN);
    if (std::fabs(sumN) < kTinySum) {
        accumulate(0, false, sumN, sumWN, sumWPN);
        if (std::fabs(sumN) < kTinySum)
            return {};
    }
    const double weightSum = double(float(sumWN));
    if (weightSum == 0.0)
        return {}; // weights too small for a point, as with no basis above
    return sumWPN / weightSum / sumN;
}

void NurbsCurve::subdivide(const QPointF& a, const QPointF& b, double ta, double tb, double tol, int depth)
{
    if (depth >= kMaxDepth || samples.size() >= kMaxSamples)
        return;
    const double m = (ta + tb) / 2.0;
    const QPointF mid = pointAt(m);
    if (tb - ta <= 0.33) {
        if (distance((a + b) / 2.0, mid) <= tol) {
            samples.append(mid);
            return;
        }
        if (distanceToLine(mid, a, b) <= 0.15 * tol)
            return;
    }
    subdivide(a, mid, ta, m, tol, depth + 1);
    samples.append(mid);
    subdivide(mid, b, m, tb, tol, depth + 1);
}

void NurbsCurve::sample(double tol, bool periodicCurve)
{
    samples.clear();
    const auto n = int(controlPoints.size());
    if (n == 0)
        return;
    QPointF previous = pointAt(0.0);
    const int steps = 2 * n;
    for (int i = 1; i <= steps; ++i) {
        QPointF next;
        if (i < steps)
            next = pointAt(double(i) / steps);
        else
            next = periodicCurve && !samples.isEmpty() ? samples.first() : controlPoints.last();
        samples.append(previous);
        subdivide(previous, next, double(i - 1) / steps, double(i) / steps, tol);
        previous = next;
    }
    samples.append(previous);
}

namespace {

// Every knot span is cut at least this often (2^depth pieces), so that a bend
// between the test points of a piece is still seen; pieces stop halving at
// the maximum depth.
constexpr int kMinFlattenDepth = 2;
constexpr int kMaxFlattenDepth = 20;

} // namespace

QPointF NurbsCurve::evaluate(double u) const
{
    const int p = degree;
    const auto n = int(controlPoints.size());
    const double low = knots[p], high = knots[n];
    u = std::clamp(u, low, high);
    // The span k with knots[k] <= u < knots[k + 1], inside p .. n - 1.
    int k = int(std::upper_bound(knots.begin() + p, knots.begin() + n, u) - knots.begin()) - 1;
    k = std::clamp(k, p, n - 1);
    // De Boor in homogeneous coordinates: exact for rational curves.
    QVarLengthArray<double, kMaxDegree + 1> x(p + 1), y(p + 1), w(p + 1);
    for (int j = 0; j <= p; ++j) {
        const int i = k - p + j;
        const double weight = weights.value(i, 1.0);
        x[j] = controlPoints[i].x() * weight;
        y[j] = controlPoints[i].y() * weight;
        w[j] = weight;
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const int i = k - p + j;
            const double span = knots[i + p - r + 1] - knots[i];
            const double alpha = span > 0.0 ? (u - knots[i]) / span : 0.0;
            x[j] = (1.0 - alpha) * x[j - 1] + alpha * x[j];
            y[j] = (1.0 - alpha) * y[j - 1] + alpha * y[j];
            w[j] = (1.0 - alpha) * w[j - 1] + alpha * w[j];
        }
    }
    return w[p] > 0.0 ? QPointF(x[p] / w[p], y[p] / w[p]) : controlPoints[k];
}

void NurbsCurve::flattenPiece(double a, double b, const QPointF& pa, const QPointF& pb, double tol, int depth,
                              QList<QPointF>& out) const
{
    const double step = (b - a) / 4.0;
    const QPointF q1 = evaluate(a + step), mid = evaluate(a + 2.0 * step), q3 = evaluate(a + 3.0 * step);
    const bool flat = depth >= kMinFlattenDepth && distanceToSegment(q1, pa, pb) <= tol
        && distanceToSegment(mid, pa, pb) <= tol && distanceToSegment(q3, pa, pb) <= tol;
    if (flat || depth >= kMaxFlattenDepth || out.size() >= kMaxSamples) {
        out.append(pb);
        return;
    }
    flattenPiece(a, a + 2.0 * step, pa, mid, tol, depth + 1, out);
    flattenPiece(a + 2.0 * step, b, mid, pb, tol, depth + 1, out);
}

QList<QPointF> NurbsCurve::flatten(double tol) const
{
    QList<QPointF> out;
    const auto n = int(controlPoints.size());
    if (!(knots[n] > knots[degree]))
        return out;
    out.append(evaluate(knots[degree]));
    for (int k = degree; k < n; ++k) {
        const double a = knots[k], b = knots[k + 1];
        if (b > a) {
            const QPointF start = out.last(); // a copy: out grows below
            flattenPiece(a, b, start, evaluate(b), tol, 0, out);
        }
    }
    return out;
}

bool NurbsCurve::insertKnot(double x)
{
    const int p = degree;
    const auto n = int(controlPoints.size());
    const auto k = int(knots.size());
    int span = -1;
    for (int i = 0; i + 1 < k && i <= p + n; ++i) {
        if (knots[i] < x && x <= knots[i + 1]) {
            span = i;
            break;
        }
    }
    if (span < 0 || n == 0)
        return false;
    auto point = [&](int j) { return controlPoints[std::clamp(j, 0, n - 1)]; };
    auto weight = [&](int j) { return weights.value(std::clamp(j, 0, n - 1), 1.0); };
    QList<QPointF> points;
    QList<double> newWeights;
    for (int j = 0; j <= n; ++j) {
        if (j <= span - p) {
            points.append(point(j));
            newWeights.append(weight(j));
        } else if (j <= span) {
            const double denominator = knots.value(j + p) - knots.value(j);
            const double alpha = denominator == 0.0 ? 0.0 : (x - knots.value(j)) / denominator;
            if (alpha == 0.0) {
                points.append(point(j - 1));
                newWeights.append(weight(j - 1));
            } else if (alpha == 1.0) {
                points.append(point(j));
                newWeights.append(weight(j));
            } else {
                points.append(point(j - 1) * (1.0 - alpha) + point(j) * alpha);
                newWeights.append(weight(j - 1) * (1.0 - alpha) + weight(j) * alpha);
            }
        } else {
            points.append(point(j - 1));
            newWeights.append(weight(j - 1));
        }
    }
    knots.insert(span + 1, x);
    controlPoints = points;
    weights = newWeights;
    return true;
}

namespace {

// The spacing test: the first step between distinct knots, and whether any
// later step is twice it (every other step must equal it).
bool evenSpacing(const NurbsCurve& curve, double& step, bool& doubleStep)
{
    step = 0.0;
    doubleStep = false;
    const auto n = std::min(curve.knots.size(), curve.controlPoints.size());
    for (qsizetype i = 1; i < n; ++i) {
        const double d = curve.knots[i] - curve.knots[i - 1];
        if (std::fabs(d) <= kSameKnot)
            continue;
        if (step == 0.0) {
            step = d;
            continue;
        }
        if (std::fabs(step - d) <= kSameKnot)
            continue;
        if (std::fabs(d / step - 2.0) < kSameKnot) {
            doubleStep = true;
            continue;
        }
        if (debugLogFlag())
            qDebug() << "uneven knot spacing, " << step << "vs" << d << "==" << std::fabs(step - d);
        return false;
    }
    return true;
}

bool splitDoubleSteps(NurbsCurve& curve, double step)
{
    for (int i = 1, walked = 0; i < curve.knots.size() && walked < curve.controlPoints.size(); ++walked) {
        const double d = curve.knots[i] - curve.knots[i - 1];
        if (std::fabs(d) > kSameKnot && std::fabs(d / step - 2.0) < kSameKnot) {
            if (!curve.insertKnot(curve.knots[i - 1] + step))
                return false;
            continue; // the same i again
        }
        ++i;
    }
    return true;
}

bool raiseMultiplicities(NurbsCurve& curve)
{
    const int full = curve.degree + 1;
    for (int i = 0; i < curve.knots.size();) {
        int end = i + 1;
        while (end < curve.knots.size() && std::fabs(curve.knots[end] - curve.knots[i]) <= kSameKnot)
            ++end;
        int run = end - i;
        const bool last = end == curve.knots.size();
        const double value = curve.knots[i];
        if (!last) {
            for (; run < full; ++run) {
                if (!curve.insertKnot(value))
                    return false;
            }
        } else if (run >= 2) {
            for (; run - 1 < full; ++run) {
                if (!curve.insertKnot(value))
                    return false;
            }
        }
        i += run;
    }
    return true;
}

} // namespace

bool nurbsToBeziers(NurbsCurve& curve)
{
    QElapsedTimer timer;
    timer.start();
    const int p = curve.degree;
    if (p > 3) {
        if (debugLogFlag())
            qDebug() << "degree ==" << p;
        return false;
    }
    if (p < 2)
        return false;
    for (qsizetype i = 0; i < curve.controlPoints.size(); ++i) {
        if (curve.weights.value(i, 1.0) != 1.0) {
            if (debugLogFlag())
                qDebug() << "non-uniform weights";
            return false;
        }
    }
    double step = 0.0;
    bool doubleStep = false;
    if (!evenSpacing(curve, step, doubleStep))
        return false;
    if (doubleStep && !splitDoubleSteps(curve, step))
        return false;
    if (!raiseMultiplicities(curve))
        return false;

    curve.bezierPoints.clear();
    const auto n = int(curve.controlPoints.size());
    auto at = [&](int i) { return Point2(float(curve.controlPoints[i].x()), float(curve.controlPoints[i].y())); };
    if (p == 3) {
        for (int s = 0; s < n - 3; s += 4)
            curve.bezierPoints << at(s) << at(s + 1) << at(s + 2) << at(s + 3);
    } else {
        for (int s = 0; s < n - 2; s += 3) {
            const Point2 p0 = at(s), p1 = at(s + 1), p2 = at(s + 2);
            if ((p1 - (p0 + p2) / 2.0f).length() < 1.0e-4f)
                curve.bezierPoints << p0 << p0 << p2 << p2;
            else
                curve.bezierPoints << p0 << p0 + (p1 - p0) * (2.0f / 3.0f) << p2 + (p1 - p2) * (2.0f / 3.0f) << p2;
        }
    }
    if (debugLogFlag())
        qDebug() << "NURBS to Bezier:" << timer.nsecsElapsed() / 1000;
    return true;
}
