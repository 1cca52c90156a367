#include "io/NurbsInterpolation.h"

#include <QVarLengthArray>

#include <cmath>
#include <vector>

namespace {

constexpr int kDegree = 3;
constexpr double kTinyPivot = 1.0e-14;

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

double crossLength(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() * b.y() - a.y() * b.x());
}

// The end tangent directions from five points: the steps between the points,
// extended by two reflected steps at either end, weighted by how much the
// neighbouring steps turn (Akima's estimate).
std::pair<QPointF, QPointF> estimateEndTangents(const QList<QPointF>& points)
{
    const auto m = int(points.size());
    if (m < 3) {
        const QPointF chord = points.last() - points.first();
        return {chord, chord};
    }
    // q[1 .. m-1] the steps; q[0], q[m], q[m+1] extended; q[m+2] stands for q[-1].
    std::vector<QPointF> q(m + 3);
    for (int i = 1; i < m; ++i)
        q[i] = points[i] - points[i - 1];
    q[0] = 2.0 * q[1] - q[2];
    q[m] = 2.0 * q[m - 1] - q[m - 2];
    q[m + 1] = 2.0 * q[m] - q[m - 1];
    q[m + 2] = 2.0 * q[0] - q[1];
    const auto at = [&](int i) { return q[i < 0 ? m + 2 : i]; };
    const auto tangent = [&](int k) {
        const double v1 = crossLength(at(k - 1), at(k));
        const double v2 = crossLength(at(k + 1), at(k + 2));
        const double alpha = v1 + v2 > 0.0 ? v1 / (v1 + v2) : 0.5;
        return (1.0 - alpha) * at(k) + alpha * at(k + 1);
    };
    return {tangent(0), tangent(m - 1)};
}

// Solves the banded system in place (half bandwidth kDegree, rows of width
// 2 kDegree + 1 centred on the diagonal) by elimination without pivoting,
// which is stable for a B-spline collocation matrix (totally positive).
bool solveBanded(std::vector<std::vector<double>>& rows, std::vector<QPointF>& rhs)
{
    const auto size = int(rows.size());
    const int w = kDegree;
    const auto cell = [&](int r, int c) -> double& { return rows[r][c - r + w]; };
    for (int c = 0; c < size; ++c) {
        const double pivot = cell(c, c);
        if (!(std::fabs(pivot) > kTinyPivot))
            return false;
        for (int r = c + 1; r < size && r <= c + w; ++r) {
            const double factor = cell(r, c) / pivot;
            if (factor == 0.0)
                continue;
            for (int cc = c; cc < size && cc <= c + w; ++cc)
                cell(r, cc) -= factor * cell(c, cc);
            rhs[r] -= factor * rhs[c];
        }
    }
    for (int r = size - 1; r >= 0; --r) {
        QPointF sum = rhs[r];
        for (int c = r + 1; c < size && c <= r + w; ++c)
            sum -= cell(r, c) * rhs[c];
        rhs[r] = sum / cell(r, r);
    }
    return true;
}

} // namespace

NurbsCurve interpolateFitPoints(const QList<QPointF>& fitPoints, const std::optional<QPointF>& startTangent,
                                const std::optional<QPointF>& endTangent)
{
    QList<QPointF> points;
    for (const QPointF& p : fitPoints) {
        if (points.isEmpty() || length(p - points.last()) > 0.0)
            points.append(p);
    }
    NurbsCurve curve;
    curve.degree = kDegree;
    const auto n = int(points.size()) - 1;
    if (n < 1)
        return curve;

    // Chord-length parameters 0 .. 1.
    std::vector<double> t(n + 1, 0.0);
    double total = 0.0;
    for (int i = 1; i <= n; ++i)
        t[i] = total += length(points[i] - points[i - 1]);
    for (double& value : t)
        value /= total;
    t[n] = 1.0;

    std::pair<QPointF, QPointF> tangents;
    const bool given = startTangent && endTangent && length(*startTangent) > 0.0 && length(*endTangent) > 0.0;
    tangents = given ? std::pair{*startTangent, *endTangent} : estimateEndTangents(points);
    const QPointF d0 = tangents.first / length(tangents.first) * total;
    const QPointF dn = tangents.second / length(tangents.second) * total;

    // Clamped knots with the inner parameters between: n + 3 control points.
    const int count = n + 3;
    curve.knots = QList<double>(kDegree + 1, 0.0);
    for (int i = 1; i < n; ++i)
        curve.knots.append(t[i]);
    curve.knots.append(QList<double>(kDegree + 1, 1.0));
    curve.controlPoints = QList<QPointF>(count);
    // The ends and the derivative rows fix the first two and last two points.
    curve.controlPoints[0] = points.first();
    curve.controlPoints[1] = points.first() + d0 * (curve.knots[kDegree + 1] / kDegree);
    curve.controlPoints[count - 1] = points.last();
    curve.controlPoints[count - 2] = points.last() - dn * ((1.0 - curve.knots[count - 1]) / kDegree);

    // The inner fit points give the others: unknowns P[2] .. P[n].
    const int unknowns = n - 1;
    std::vector<std::vector<double>> rows(unknowns, std::vector<double>(2 * kDegree + 1, 0.0));
    std::vector<QPointF> rhs(unknowns);
    for (int r = 0; r < unknowns; ++r) {
        const int k = r + 1;
        rhs[r] = points[k];
        for (int j = std::max(0, k - 1); j <= std::min(count - 1, k + kDegree); ++j) {
            const double value = curve.basis(j, kDegree, t[k]);
            if (value == 0.0)
                continue;
            const int c = j - 2;
            if (c < 0 || c >= unknowns) {
                rhs[r] -= value * curve.controlPoints[j];
            } else if (std::abs(c - r) <= kDegree) {
                rows[r][c - r + kDegree] = value;
            }
        }
    }
    if (!solveBanded(rows, rhs))
        return NurbsCurve();
    for (int r = 0; r < unknowns; ++r)
        curve.controlPoints[r + 2] = rhs[r];
    return curve;
}
