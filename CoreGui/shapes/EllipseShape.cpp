#include "shapes/EllipseShape.h"

#include <array>
#include <cmath>
#include <cstring>

Shape* EllipseShape::Clone(CloneObserver* observer) const
{
    auto* copy = new EllipseShape;
    copyInto(*copy);
    if (observer)
        observer->cloned(copy, this);
    return copy;
}

bool EllipseShape::IsCircle() const
{
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    transform.decompose(angle, translation, scale, shear);
    return std::fabs(halfSize.x - halfSize.y) <= 1e-5f && std::fabs(scale.x - scale.y) <= 1e-5f && shear == 0.0f;
}

void EllipseShape::appendOutline(QList<PathVert>& verts, QList<PathPrim>& prims) const
{
    const float a = halfSize.x;
    const float b = halfSize.y;
    // A circle of the larger defined radius, scaled along the other axis.
    const float r = a != 0.0f ? a : b;
    const float sx = a != 0.0f ? 1.0f : (b != 0.0f ? a / b : 0.0f);
    const float sy = a != 0.0f ? b / a : 1.0f;
    const float k = kappa * r;
    auto p = [&](float x, float y) { return Point2(x * sx, y * sy); };
    verts.append(PathVert(p(r, 0), p(r, -k), p(r, k), true));
    verts.append(PathVert(p(0, -r), p(-k, -r), p(k, -r), true));
    verts.append(PathVert(p(-r, 0), p(-r, k), p(-r, -k), true));
    verts.append(PathVert(p(0, r), p(k, r), p(-k, r), true));
    for (int i = 0; i < 4; ++i)
        prims.append(PathPrim(PathPrim::Bezier, i, (i + 1) % 4));
}

namespace {

// The sines and cosines of the sampled angles, a quarter turn in 128 steps,
// worked out once: the bounds of every ellipse of a large drawing read them.
constexpr int quarterSteps = 128;
struct QuarterTurn {
    std::array<float, quarterSteps + 1> sine{};
    std::array<float, quarterSteps + 1> cosine{};
    QuarterTurn()
    {
        for (int j = 0; j <= quarterSteps; ++j) {
            const float theta = float(j) * 0.012271847f;
            sine[size_t(j)] = std::sin(theta);
            cosine[size_t(j)] = std::cos(theta);
        }
    }
};

const QuarterTurn& quarterTurn()
{
    static const QuarterTurn samples;
    return samples;
}

} // namespace

// Bit for bit: the span is of these very samples.
bool EllipseShape::SampleSpan::holds(const XForm& under, const Point2& halfSize) const
{
    return known && std::memcmp(&m, &under, sizeof m) == 0 && std::memcmp(&half, &halfSize, sizeof half) == 0;
}

// The 4 x 129 samples, each taken once into the box and the span, as
// Rect2::include and std::min and std::max would take them, on locals: under
// the fuzzer's sanitizers a call per sample into those, through references,
// cost more than the samples. The four mirrored samples of a step share their
// products: m.map of (+-x, +-y) is (+-x*m11 +- y*m21) + dx, and a negated
// factor only negates its product, so each point is bit for bit what m.map
// would give. The span starts at the centre, which lies between opposite
// samples.
void EllipseShape::includeSamples(const XForm& m, Rect2& box)
{
    const Point2 c = m.map({0.0f, 0.0f});
    float bx = box.x, by = box.y, bw = box.w, bh = box.h;
    float lx = c.x, ly = c.y, hx = c.x, hy = c.y;
    bool numbers = !std::isnan(c.x) && !std::isnan(c.y);
    const float a = halfSize.x;
    const float b = halfSize.y;
    const QuarterTurn& turn = quarterTurn();
    for (int j = 0; j <= quarterSteps; ++j) {
        const float x = turn.sine[size_t(j)] * a;
        const float y = turn.cosine[size_t(j)] * b;
        const float xx = x * m.m11, yx = y * m.m21;
        const float xy = x * m.m12, yy = y * m.m22;
        const float px[4] = {(xx + yx) + m.dx, (yx - xx) + m.dx, (xx - yx) + m.dx, (-xx - yx) + m.dx};
        const float py[4] = {(xy + yy) + m.dy, (yy - xy) + m.dy, (xy - yy) + m.dy, (-xy - yy) + m.dy};
        for (int k = 0; k < 4; ++k) {
            const float qx = px[k], qy = py[k];
            if (!(bx <= qx && qx <= bx + bw && by <= qy && qy <= by + bh)) {
                const float left = qx < bx ? qx : bx;
                const float bottom = qy < by ? qy : by;
                const float right = bx + bw < qx ? qx : bx + bw;
                const float top = by + bh < qy ? qy : by + bh;
                bx = left;
                by = bottom;
                bw = right - left;
                bh = top - bottom;
            }
            numbers = numbers && !std::isnan(qx) && !std::isnan(qy);
            lx = qx < lx ? qx : lx;
            ly = qy < ly ? qy : ly;
            hx = hx < qx ? qx : hx;
            hy = hy < qy ? qy : hy;
        }
    }
    box = Rect2(bx, by, bw, bh);
    span = {m, halfSize, {lx, ly}, {hx, hy}, numbers};
}

void EllipseShape::Update()
{
    const XForm world = GetWorldTransform();
    const Point2 centre = world.map({0.0f, 0.0f});
    if (cacheFlags & BoundsStale) {
        bounds = Rect2(centre);
        includeSamples(world, bounds);
    }
    if (cacheFlags & ControlBoundsStale) {
        controlBounds = Rect2(centre);
        if (const PathShape* path = GetPath()) {
            for (const PathVert& v : path->verts) {
                controlBounds.include(world.map(v.pos()));
                controlBounds.include(world.map(v.c0()));
                controlBounds.include(world.map(v.c1()));
            }
        }
    }
}

void EllipseShape::AddOutputBounds(const XForm& extra, Rect2& acc, bool& started, bool ignoreOutputFlag,
                                   bool ignoreFrameFlag)
{
    if (!countsForOutput(ignoreOutputFlag, ignoreFrameFlag))
        return;
    const XForm m = GetWorldTransform() * extra;
    // Including points that acc holds changes nothing.
    if (started && span.holds(m, halfSize) && acc.contains(span.low) && acc.contains(span.high))
        return;
    if (!started)
        grow(acc, started, m.map({0.0f, 0.0f}));
    includeSamples(m, acc);
}

void EllipseShape::keyPoints(const XForm& world, QList<SnapPoint>& points, int options)
{
    const float a = halfSize.x;
    const float b = halfSize.y;
    const float c = std::cos(0.7853982f);
    auto add = [&](const Point2& local, int kind) {
        const Point2 p = world.map(local);
        SnapPoint s;
        s.x = p.x;
        s.y = p.y;
        s.kind = kind;
        points.append(s);
    };
    if (!(options & SnapPoint::NoVertices)) {
        for (const Point2& p : {Point2(0, -b), Point2(0, b), Point2(-a, 0), Point2(a, 0)})
            add(p, SnapPoint::Vertex);
    }
    if (!(options & SnapPoint::NoMidpoints)) {
        for (const Point2& p : {Point2(-a * c, -b * c), Point2(-a * c, b * c), Point2(a * c, b * c), Point2(a * c, -b * c)})
            add(p, SnapPoint::Midpoint);
    }
}
