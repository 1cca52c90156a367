#include "calib/GridCellMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace executor::GC {

namespace {

// The predicted lattice: levels i (0..nx) along device x and j (0..ny) along device y.
class Lattice {
public:
    explicit Lattice(const GridModel& m) : model_(m)
    {
        nx_ = m.flags.xyFlip ? m.rows - 1 : m.cols - 1;
        ny_ = m.flags.xyFlip ? m.cols - 1 : m.rows - 1;
    }
    int nx() const { return nx_; }
    int ny() const { return ny_; }

    size_t index(int i, int j) const
    {
        const GridFlags& f = model_.flags;
        int column = 0;
        int row = 0;
        if (!f.xyFlip) {
            column = f.xInvert ? nx_ - i : i;
            row = f.yInvert ? j : ny_ - j;
        } else {
            column = f.xInvert ? ny_ - j : j;
            row = f.yInvert ? i : nx_ - i;
        }
        return static_cast<size_t>(row) * static_cast<size_t>(model_.cols) + static_cast<size_t>(column);
    }
    Point pred(int i, int j) const { return model_.predPts[index(i, j)]; }
    Point ctrl(int i, int j) const { return model_.ctrlPts[index(i, j)]; }

private:
    const GridModel& model_;
    int nx_ = 0;
    int ny_ = 0;
};

// The cell level of a first guess: the offset over the mean spacing, within 0 .. cells - 1.
int guessLevel(double value, double ref, double first, double last, int cells)
{
    if (value < ref)
        return 0;
    const double level = (value - ref) / (std::fabs(first - last) / cells);
    if (!(level >= 0))
        return 0;
    return level >= cells - 1 ? cells - 1 : static_cast<int>(level);
}

// Which side of the edge from b towards a the point q lies on (negative: outside the cell).
double edge(Point a, Point b, Point q)
{
    return (a.y - b.y) * (q.x - b.x) - (a.x - b.x) * (q.y - b.y);
}

struct Cell {
    int i = 0;
    int j = 0;
};

// Walks from the first guess to the cell that holds q, or to the border cell nearest it.
Cell findCell(const Lattice& lat, const GridModel& m, Point q)
{
    const size_t last = m.predPts.size() - 1;
    const Point p0 = m.predPts[0];
    const Point pl = m.predPts[last];
    Cell cell{guessLevel(q.x, m.flags.xInvert ? pl.x : p0.x, p0.x, pl.x, lat.nx()),
              guessLevel(q.y, m.flags.yInvert ? p0.y : pl.y, p0.y, pl.y, lat.ny())};
    for (int step = 0; step < lat.nx() + lat.ny() + 1; ++step) {
        const Point c0 = lat.pred(cell.i, cell.j);
        const Point c1 = lat.pred(cell.i + 1, cell.j);
        const Point c2 = lat.pred(cell.i + 1, cell.j + 1);
        const Point c3 = lat.pred(cell.i, cell.j + 1);
        const int dj = edge(c0, c1, q) < 0 ? -1 : edge(c2, c3, q) < 0 ? 1 : 0;
        const int di = edge(c1, c2, q) < 0 ? 1 : edge(c3, c0, q) < 0 ? -1 : 0;
        bool moved = false;
        if (di != 0 && cell.i + di >= 0 && cell.i + di < lat.nx()) {
            cell.i += di;
            moved = true;
        }
        if (dj != 0 && cell.j + dj >= 0 && cell.j + dj < lat.ny()) {
            cell.j += dj;
            moved = true;
        }
        if (!moved)
            break;
    }
    return cell;
}

// The real roots of A t^2 + B t + C = 0 in ascending order.
std::vector<double> quadraticRoots(double A, double B, double C)
{
    if (A == 0) {
        if (B == 0)
            return {};
        return {-C / B};
    }
    if (C == 0) {
        const double other = -B / A;
        if (other == 0)
            return {0.0};
        return other < 0 ? std::vector<double>{other, 0.0} : std::vector<double>{0.0, other};
    }
    const double D = B * B - 4 * A * C;
    if (D < -1e-12)
        return {};
    if (D <= 0)
        return {-B / (2 * A)};
    const double q = -0.5 * (B + std::copysign(std::sqrt(D), B));
    const double r1 = q / A;
    const double r2 = C / q;
    return {std::min(r1, r2), std::max(r1, r2)};
}

struct CellCoords {
    double s = 0;
    double t = 0;
};

// (s, t) with q = c0 + (c1 - c0) s + (c3 - c0) t + (c0 - c1 + c2 - c3) s t; of two solutions the
// one nearer the cell's middle (the larger root on a tie).
std::optional<CellCoords> cellCoords(Point c0, Point c1, Point c2, Point c3, Point q)
{
    const Point M{c0.x - c1.x + c2.x - c3.x, c0.y - c1.y + c2.y - c3.y};
    const Point e{c3.x - c0.x, c3.y - c0.y};
    const Point g{c1.x - c0.x, c1.y - c0.y};
    const Point l{q.x - c0.x, q.y - c0.y};
    const double A = M.x * e.y - M.y * e.x;
    const double B = M.y * l.x - M.x * l.y + (e.y * g.x - e.x * g.y);
    const double C = g.y * l.x - g.x * l.y;
    std::optional<CellCoords> best;
    double bestDistance = 0;
    for (const double t : quadraticRoots(A, B, C)) {
        const double denominator = M.x * t + g.x;
        if (denominator == 0)
            continue;
        const CellCoords st{(l.x - e.x * t) / denominator, t};
        const double distance = (st.s - 0.5) * (st.s - 0.5) + (st.t - 0.5) * (st.t - 0.5);
        if (!best || distance <= bestDistance) {
            best = st;
            bestDistance = distance;
        }
    }
    return best;
}

Point bilinear(Point c0, Point c1, Point c2, Point c3, CellCoords st)
{
    const double s = st.s;
    const double t = st.t;
    return {c0.x + (c1.x - c0.x) * s + (c3.x - c0.x) * t + (c0.x - c1.x + c2.x - c3.x) * s * t,
            c0.y + (c1.y - c0.y) * s + (c3.y - c0.y) * t + (c0.y - c1.y + c2.y - c3.y) * s * t};
}

Point plainScaling(const GridModel& m, Point in)
{
    const double X = m.flags.xInvert ? -in.x : in.x;
    const double Y = m.flags.yInvert ? -in.y : in.y;
    const double k = m.unitsPerMm;
    return m.flags.xyFlip ? Point{k * Y, k * X} : Point{k * X, k * Y};
}

} // namespace

Err mapPoint(const GridModel& model, Point in, Point& out)
{
    if (model.empty()) {
        out = plainScaling(model, in);
        return Err::ErrNone;
    }
    const Point q = model.predict(in);
    const Lattice lat(model);
    const Cell cell = findCell(lat, model, q);
    const int i = cell.i;
    const int j = cell.j;
    const auto st = cellCoords(lat.pred(i, j), lat.pred(i + 1, j), lat.pred(i + 1, j + 1), lat.pred(i, j + 1), q);
    if (!st)
        return Err::ErrPointMap;
    out = bilinear(lat.ctrl(i, j), lat.ctrl(i + 1, j), lat.ctrl(i + 1, j + 1), lat.ctrl(i, j + 1), *st);
    return Err::ErrNone;
}

} // namespace executor::GC
