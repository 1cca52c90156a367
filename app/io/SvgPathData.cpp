#include "io/SvgPathData.h"

#include "geometry/CubicBezier.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

class Tokenizer
{
public:
    explicit Tokenizer(const QString& text) : text(text) {}

    QStringList run()
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isSpace() || c == QLatin1Char(',')) {
                emitPending(i);
            } else if (c.isLetter() && c != QLatin1Char('e') && c != QLatin1Char('E')) {
                if (QStringView(text).mid(i, 8) == QLatin1String("nan(ind)")) {
                    dropPending(i + 8);
                    i += 7;
                    if (i + 1 < text.size() && (text[i + 1].isSpace() || text[i + 1] == QLatin1Char(',')))
                        ++i;
                    start = i + 1;
                    continue;
                }
                emitPending(i);
                tokens.append(QString(c));
                start = i + 1;
            } else if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
                       || c == QLatin1Char('e') || c == QLatin1Char('E')) {
                continueNumber(i, c);
            } else {
                // Anything else is a token of its own that no reader takes: the data stops there.
                emitPending(i);
                tokens.append(QString(c));
                start = i + 1;
            }
        }
        emitPending(text.size());
        return tokens;
    }

private:
    void emitPending(qsizetype end)
    {
        if (end > start)
            tokens.append(text.mid(start, end - start));
        start = end + 1;
        hasDot = false;
    }
    void dropPending(qsizetype next)
    {
        start = next;
        hasDot = false;
    }
    void continueNumber(qsizetype i, QChar c)
    {
        const bool afterExponent = i > start && (text[i - 1] == QLatin1Char('e') || text[i - 1] == QLatin1Char('E'));
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !afterExponent) {
            emitPending(i);
            start = i;
        } else if (c == QLatin1Char('.') && hasDot) {
            emitPending(i);
            start = i;
            hasDot = true;
        } else if (c == QLatin1Char('.')) {
            hasDot = true;
        }
    }

    const QString& text;
    QStringList tokens;
    qsizetype start = 0; // of the pending token
    bool hasDot = false;
};

bool closerThan(const Point2& a, const Point2& b, float distance)
{
    return (a - b).length() < distance;
}

void appendVertex(PathGeometry& path, const PathVert& v, PathPrim::Type type)
{
    const qint32 previous = qint32(path.verts.size()) - 1;
    path.verts.append(v);
    if (previous >= 0)
        path.prims.append(PathPrim(type, previous, previous + 1));
}

} // namespace

QStringList tokenizeSvgPath(const QString& text)
{
    return Tokenizer(text).run();
}

float svgNumber(const QString& token)
{
    bool ok = false;
    const double value = token.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0f;
    return float(value);
}

void appendLineTo(const Point2& p, const XForm& xf, PathGeometry& path)
{
    const Point2 q = xf.map(p);
    if (!path.verts.isEmpty() && path.verts.last().pos() == q)
        return;
    appendVertex(path, PathVert(q), PathPrim::Line);
}

void appendCubicTo(const Point2& c1, const Point2& c2, const Point2& end, const XForm& xf, PathGeometry& path)
{
    const Point2 m1 = xf.map(c1);
    const Point2 m2 = xf.map(c2);
    const Point2 me = xf.map(end);
    if (path.verts.isEmpty())
        return;
    PathVert& last = path.verts.last();
    if (closerThan(m1, last.pos(), 0.0001f) && closerThan(me, m2, 0.0001f)) {
        appendVertex(path, PathVert(me), PathPrim::Line);
        return;
    }
    last.c0x = m1.x;
    last.c0y = m1.y;
    appendVertex(path, PathVert(me, Point2(1.0f, 0.0f), m2), PathPrim::Bezier);
}

double svgVectorAngle(double ux, double uy, double vx, double vy)
{
    if (std::fabs(ux + vx) < 1e-8 && std::fabs(uy + vy) < 1e-8)
        return std::numbers::pi;
    const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    const double cosine = std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0);
    const double angle = std::acos(cosine);
    return ux * vy - uy * vx < 0.0 ? -angle : angle;
}

void svgArcToBeziers(const Point2& p1, const Point2& p2, float& rx, float& ry, float rotationDegrees, float largeArc,
                     float sweep, const XForm& xf, PathGeometry& path)
{
    if (p1 == p2)
        return;
    const float chord = (xf.map(p1) - xf.map(p2)).length();
    if (rx == 0.0f || ry == 0.0f || chord < 0.01f || (largeArc == 0.0f && rx > chord * 10000.0f && ry > chord * 10000.0f)) {
        appendLineTo(p2, xf, path);
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double phi = double(rotationDegrees) * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double hx = (double(p1.x) - p2.x) / 2.0;
    const double hy = (double(p1.y) - p2.y) / 2.0;
    const double x1 = cosPhi * hx + sinPhi * hy;
    const double y1 = -sinPhi * hx + cosPhi * hy;
    double rxd = rx;
    double ryd = ry;
    double lambda = x1 * x1 / (rxd * rxd) + y1 * y1 / (ryd * ryd);
    for (int i = 0; i < 4 && lambda > 1.0; ++i) {
        rxd *= std::sqrt(lambda);
        ryd *= std::sqrt(lambda);
        lambda = x1 * x1 / (rxd * rxd) + y1 * y1 / (ryd * ryd);
    }
    rx = float(rxd);
    ry = float(ryd);
    const double rx2 = rxd * rxd;
    const double ry2 = ryd * ryd;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    double c = std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / denominator));
    if ((largeArc != 0.0f) == (sweep != 0.0f))
        c = -c;
    const double cx1 = c * rxd * y1 / ryd;
    const double cy1 = -c * ryd * x1 / rxd;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (double(p1.x) + p2.x) / 2.0;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (double(p1.y) + p2.y) / 2.0;
    const double u1x = (x1 - cx1) / rxd;
    const double u1y = (y1 - cy1) / ryd;
    const double u2x = (-x1 - cx1) / rxd;
    const double u2y = (-y1 - cy1) / ryd;
    const double theta = svgVectorAngle(1.0, 0.0, u1x, u1y);
    double delta = svgVectorAngle(u1x, u1y, u2x, u2y);
    if (sweep != 0.0f && delta <= 0.0)
        delta += 2.0 * std::numbers::pi;
    else if (sweep == 0.0f && delta >= 0.0)
        delta -= 2.0 * std::numbers::pi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta) || !std::isfinite(delta)) {
        appendLineTo(p2, xf, path);
        return;
    }
    QList<Point2> pieces;
    if (appendArcBeziers(Point2(0.0f, 0.0f), 1.0f, float(theta), float(theta + delta), pieces) == 0) {
        qDebug() << "Zero length arc encountered during SVG import";
        qDebug() << "c:" << 0 << 0 << "as:" << theta << "dlt:" << delta;
        return;
    }
    // Unit circle to the ellipse: scale, rotate as the SVG rotate() does, move to the centre.
    const XForm place = XForm(float(rxd), 0.0f, 0.0f, float(ryd), 0.0f, 0.0f)
                      * XForm(float(cosPhi), float(sinPhi), float(-sinPhi), float(cosPhi), float(cx), float(cy));
    for (qsizetype i = 0; i + 3 < pieces.size(); i += 4) {
        // The ends are exactly the given points: the start is the last vertex already.
        const Point2 end = i + 4 >= pieces.size() ? p2 : place.map(pieces[i + 3]);
        appendCubicTo(place.map(pieces[i + 1]), place.map(pieces[i + 2]), end, xf, path);
    }
}
