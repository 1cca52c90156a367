// The geometry elements: path, polyline, polygon, line, rect, circle, ellipse.
#include "io/SvgTranslator.h"

#include "io/SvgColor.h"
#include "io/SvgPathData.h"

#include "geometry/SvgTransform.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomElement>

#include <cmath>

namespace {

bool isCommandToken(const QString& token)
{
    return token.size() == 1 && token[0].isLetter() && token[0] != QLatin1Char('e') && token[0] != QLatin1Char('E');
}

bool isNumberToken(const QString& token)
{
    bool ok = false;
    token.toDouble(&ok);
    return ok;
}

int tokensPerSegment(QChar command)
{
    switch (command.toLatin1()) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    case 'Z': return 0;
    default: return -1;
    }
}

} // namespace

bool SVGTranslator::withinReach(const Rect2& r)
{
    return ImportLimits::withinReach(r);
}

void SVGTranslator::noteBeyondReach()
{
    warnings.note(QCoreApplication::translate("SVGTranslator", "shapes beyond the reach of a machine (absurd sizes or positions), not imported"));
}

bool SVGTranslator::ownTransform(const QDomElement& element, const XForm& parent, XForm& composed, bool warn)
{
    // The CSS property in a style wins over the attribute; its angles and
    // lengths may carry deg and px, which are SVG's own units.
    QString text = svgDeclaredValue(element.attribute(QStringLiteral("style")), QStringLiteral("transform"));
    if (text.isEmpty())
        text = element.attribute(QStringLiteral("transform"));
    else
        text = text.remove(QLatin1String("deg")).remove(QLatin1String("px"));
    XForm own;
    const bool ok = parseSvgTransform(text, own);
    if (!ok && warn) {
        qWarning().noquote() << "Failed to parse SVG transform: " + text;
        warnings.note(QCoreApplication::translate("SVGTranslator", "transforms that could not be read, imported without them"));
    }
    composed = own * parent;
    return ok;
}

bool SVGTranslator::resolveColour(const QDomElement& element, QColor& colour)
{
    if (readingClip)
        return isVisible(element);
    bool none = false;
    bool transparent = false;
    elementColor(element, colour, none, &transparent);
    if (!isVisible(element))
        return false;
    if (none && transparent)
        warnings.note(QCoreApplication::translate("SVGTranslator", "shapes painted without opacity (transparent, alpha or opacity of 0), not imported"));
    return !none;
}

void SVGTranslator::placeShape(Shape* shape, const QColor& colour, GroupShape* target)
{
    shape->invalidate();
    if (!withinReach(shape->Bounds())) {
        noteBeyondReach();
        colorMap.removeShape(shape);
        delete shape;
        return;
    }
    colorMap.addShape(colour, shape);
    target->AddChild(shape, false);
}

// One path element: the state of its walk over the tokens.
class SvgPathReader
{
public:
    SvgPathReader(SVGTranslator& translator, const XForm& xf, GroupShape* target, const QColor& colour)
        : translator(translator), xf(xf), target(target), colour(colour)
    {
    }
    ~SvgPathReader() { finishSubpath(true); }

    void read(const QStringList& tokens);

private:
    void segment(QChar command, const float* v, bool first);
    bool startSubpath(const Point2& p);
    void finishSubpath(bool atEnd);
    void close();
    void quadTo(const Point2& q, const Point2& end);

    SVGTranslator& translator;
    const XForm& xf;
    GroupShape* target;
    QColor colour;
    PathShape* shape = nullptr;
    PathGeometry geometry;
    Point2 current;
    Point2 start;
    Point2 lastControl2;
    Point2 lastQuad;
    QChar previous;
    bool stopped = false;
    bool closed = false; // the last command was z
};

void SvgPathReader::read(const QStringList& tokens)
{
    // SVG's error rule: the data is drawn up to the first token that does
    // not fit (an unknown command, a number where a command belongs, a
    // segment short of numbers), and nothing after it.
    qsizetype i = 0;
    while (i < tokens.size() && !stopped) {
        if (!isCommandToken(tokens[i]))
            return;
        const QChar command = tokens[i++][0];
        const int count = tokensPerSegment(command.toUpper());
        if (count < 0)
            return;
        if (count == 0) {
            close();
            previous = command;
            continue;
        }
        bool first = true;
        while (!stopped && i < tokens.size() && (first || !isCommandToken(tokens[i]))) {
            if (i + count > tokens.size())
                return;
            float v[7];
            for (int k = 0; k < count; ++k) {
                if (!isNumberToken(tokens[i + k]))
                    return;
                v[k] = svgNumber(tokens[i + k]);
            }
            i += count;
            segment(command, v, first);
            previous = command;
            first = false;
        }
    }
}

void SvgPathReader::segment(QChar command, const float* v, bool first)
{
    const bool relative = command.isLower();
    const Point2 base = relative ? current : Point2(0.0f, 0.0f);
    const QChar upper = command.toUpper();
    if (upper == QLatin1Char('M')) {
        const Point2 p = base + Point2(v[0], v[1]);
        closed = false;
        if (first) {
            startSubpath(p);
            return;
        }
        if (shape)
            appendLineTo(p, xf, geometry);
        current = p;
        return;
    }
    if (closed && shape) {
        // A command after z draws a new subpath from the closed one's start.
        closed = false;
        startSubpath(start);
    }
    if (!shape)
        return; // nothing to draw from
    switch (upper.toLatin1()) {
    case 'L':
        current = base + Point2(v[0], v[1]);
        appendLineTo(current, xf, geometry);
        break;
    case 'H':
        current.x = relative ? current.x + v[0] : v[0];
        appendLineTo(current, xf, geometry);
        break;
    case 'V':
        current.y = relative ? current.y + v[0] : v[0];
        appendLineTo(current, xf, geometry);
        break;
    case 'C': {
        const Point2 c1 = base + Point2(v[0], v[1]);
        const Point2 c2 = base + Point2(v[2], v[3]);
        const Point2 end = base + Point2(v[4], v[5]);
        if (!(current == c1 && c1 == c2 && c2 == end))
            appendCubicTo(c1, c2, end, xf, geometry);
        lastControl2 = c2;
        current = end;
        break;
    }
    case 'S': {
        const bool smooth = QStringLiteral("CcSs").contains(previous);
        const Point2 c1 = smooth ? current * 2.0f - lastControl2 : current;
        const Point2 c2 = base + Point2(v[0], v[1]);
        const Point2 end = base + Point2(v[2], v[3]);
        appendCubicTo(c1, c2, end, xf, geometry);
        lastControl2 = c2;
        current = end;
        break;
    }
    case 'Q':
        quadTo(base + Point2(v[0], v[1]), base + Point2(v[2], v[3]));
        break;
    case 'T': {
        const bool smooth = QStringLiteral("QqTt").contains(previous);
        quadTo(smooth ? current * 2.0f - lastQuad : current, base + Point2(v[0], v[1]));
        break;
    }
    case 'A': {
        float rx = v[0];
        float ry = v[1];
        const Point2 end = Point2(v[5], v[6]) + base;
        svgArcToBeziers(current, end, rx, ry, v[2], v[3], v[4], xf, geometry);
        current = end;
        break;
    }
    default:
        break;
    }
}

void SvgPathReader::quadTo(const Point2& q, const Point2& end)
{
    const Point2 c1 = current + (q - current) * (2.0f / 3.0f);
    const Point2 c2 = end + (q - end) * (2.0f / 3.0f);
    appendCubicTo(c1, c2, end, xf, geometry);
    lastQuad = q;
    current = end;
}

bool SvgPathReader::startSubpath(const Point2& p)
{
    finishSubpath(false);
    if (!translator.allowShapes(1)) {
        stopped = true;
        return false;
    }
    shape = new PathShape;
    translator.colorMap.addShape(colour, shape);
    geometry = PathGeometry();
    geometry.verts.append(PathVert(xf.map(p)));
    current = start = p;
    return true;
}

void SvgPathReader::close()
{
    // The current point returns to the subpath's start, however it was drawn.
    const Point2 from = current;
    current = start;
    if (!shape || geometry.prims.isEmpty())
        return;
    closed = true;
    PathPrim& last = geometry.prims.last();
    if (last.p1 != last.p0 + 1)
        return; // closed already
    const qint32 lastVertex = qint32(geometry.verts.size()) - 1;
    if (from == start && last.p1 == lastVertex && lastVertex > 0) {
        // The last vertex repeats the start: the start takes its incoming control.
        geometry.verts[0].c1x = geometry.verts[lastVertex].c1x;
        geometry.verts[0].c1y = geometry.verts[lastVertex].c1y;
        geometry.verts.removeLast();
        last.p1 = 0;
    } else {
        geometry.prims.append(PathPrim(PathPrim::Line, lastVertex, 0));
    }
}

void SvgPathReader::finishSubpath(bool atEnd)
{
    if (!shape)
        return;
    PathShape* done = shape;
    shape = nullptr;
    if (geometry.prims.isEmpty()) {
        translator.colorMap.removeShapeFromColor(colour, done);
        delete done;
        return;
    }
    if (!atEnd) {
        // Ends that meet within 0.001 close the subpath.
        const qint32 first = geometry.prims.first().p0;
        PathPrim& last = geometry.prims.last();
        if ((geometry.verts[first].pos() - geometry.verts[last.p1].pos()).length() < 0.001f) {
            geometry.verts[first].c1x = geometry.verts[last.p1].c1x;
            geometry.verts[first].c1y = geometry.verts[last.p1].c1y;
            last.p1 = first;
        }
    }
    done->setGeometry(std::move(geometry), true);
    geometry = PathGeometry();
    if (atEnd)
        done->CloseOpenEnds(0.001f, false);
    translator.placePathPiece(done, target);
}

void SVGTranslator::placePathPiece(PathShape* path, GroupShape* target)
{
    path->invalidate();
    if (!withinReach(path->Bounds())) {
        noteBeyondReach();
        colorMap.removeShape(path);
        delete path;
        return;
    }
    target->AddChild(path, false);
}

void SVGTranslator::parsePath(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    XForm xf;
    ownTransform(element, parent, xf);
    if (!resolveColour(element, colour))
        return;
    const QStringList tokens = tokenizeSvgPath(element.attribute(QStringLiteral("d")));
    if (tokens.isEmpty() || tokens.first().toUpper() != QLatin1String("M"))
        return;
    SvgPathReader reader(*this, xf, target, colour);
    reader.read(tokens);
}

void SVGTranslator::parsePolygonElement(const QDomElement& element, const XForm& parent, GroupShape* target,
                                        QColor colour)
{
    parsePolyline(element, parent, target, colour, true);
}

void SVGTranslator::parsePolylineElement(const QDomElement& element, const XForm& parent, GroupShape* target,
                                         QColor colour)
{
    parsePolyline(element, parent, target, colour, false);
}

void SVGTranslator::parsePolyline(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour,
                                  bool closed)
{
    XForm xf;
    ownTransform(element, parent, xf);
    if (!resolveColour(element, colour))
        return;
    QStringList tokens = tokenizeSvgPath(element.attribute(QStringLiteral("points")));
    // The points before the first token that is not a number (an odd last one dropped).
    const auto bad = std::find_if(tokens.cbegin(), tokens.cend(), [](const QString& t) { return !isNumberToken(t); });
    tokens.resize(bad - tokens.cbegin());
    if (tokens.size() < 2)
        return;
    PathGeometry g;
    const Point2 first(svgNumber(tokens[0]), svgNumber(tokens[1]));
    Point2 last = first;
    g.verts.append(PathVert(xf.map(first)));
    for (qsizetype i = 2; i + 1 < tokens.size(); i += 2) {
        last = Point2(svgNumber(tokens[i]), svgNumber(tokens[i + 1]));
        appendLineTo(last, xf, g);
    }
    if (g.prims.isEmpty() || g.verts.size() < 2 || !allowShapes(1))
        return;
    if (last == first)
        g.prims.last().p1 = 0; // the repeated point closes it
    else if (closed)
        g.prims.append(PathPrim(PathPrim::Line, qint32(g.verts.size()) - 1, 0));
    auto* path = new PathShape;
    path->setGeometry(std::move(g), true);
    placeShape(path, colour, target);
}

void SVGTranslator::parseLine(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    XForm xf;
    ownTransform(element, parent, xf);
    if (!resolveColour(element, colour))
        return;
    bool anyGiven = false;
    auto coordinate = [&](const char* name, SvgAxis axis) {
        bool given = false;
        const float v = lengthAttribute(element, QLatin1String(name), axis, 0.0f, &given);
        anyGiven = anyGiven || given;
        return v;
    };
    const Point2 from(coordinate("x1", SvgAxis::X), coordinate("y1", SvgAxis::Y));
    const Point2 to(coordinate("x2", SvgAxis::X), coordinate("y2", SvgAxis::Y));
    if (!anyGiven || !allowShapes(1))
        return;
    PathGeometry g;
    g.verts.append(PathVert(xf.map(from)));
    g.verts.append(PathVert(xf.map(to)));
    g.prims.append(PathPrim(PathPrim::Line, 0, 1));
    auto* path = new PathShape;
    path->setGeometry(std::move(g), true);
    placeShape(path, colour, target);
}

void SVGTranslator::parseRect(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    XForm xf;
    ownTransform(element, parent, xf);
    if (!resolveColour(element, colour))
        return;
    const float x = lengthAttribute(element, QStringLiteral("x"), SvgAxis::X);
    const float y = lengthAttribute(element, QStringLiteral("y"), SvgAxis::Y);
    const float w = lengthAttribute(element, QStringLiteral("width"), SvgAxis::X);
    const float h = lengthAttribute(element, QStringLiteral("height"), SvgAxis::Y);
    // A corner radius that is negative or unreadable is auto: the other one,
    // then each is clamped to half its side.
    auto radius = [&](const QString& name, SvgAxis axis) -> std::optional<float> {
        bool given = false;
        const float value = lengthAttribute(element, name, axis, 0.0f, &given);
        return given && value >= 0.0f ? std::optional<float>(value) : std::nullopt;
    };
    std::optional<float> rx = radius(QStringLiteral("rx"), SvgAxis::X);
    std::optional<float> ry = radius(QStringLiteral("ry"), SvgAxis::Y);
    // Without width and height (or with a side of zero or less) SVG draws nothing.
    if (!(w > 0.0f) || !(h > 0.0f))
        return;
    const float cornerX = std::min(rx.value_or(ry.value_or(0.0f)), w / 2.0f);
    const float cornerY = std::min(ry.value_or(rx.value_or(0.0f)), h / 2.0f);
    if (cornerX > 0.0f && cornerY > 0.0f && std::abs(cornerX - cornerY) > 1e-4f * std::max(cornerX, cornerY)) {
        // Elliptical corners: the outline SVG gives, as path data.
        auto n = [](float v) { return QString::number(v, 'g', 9); };
        const QString d = QStringLiteral("M%1 %2 H%3 A%4 %5 0 0 1 %6 %7 V%8 A%4 %5 0 0 1 %3 %9 H%1 A%4 %5 0 0 1 %10 %8 V%7 A%4 %5 0 0 1 %1 %2 Z")
                              .arg(n(x + cornerX), n(y), n(x + w - cornerX), n(cornerX), n(cornerY), n(x + w),
                                   n(y + cornerY), n(y + h - cornerY), n(y + h))
                              .arg(n(x));
        SvgPathReader reader(*this, xf, target, colour);
        reader.read(tokenizeSvgPath(d));
        return;
    }
    if (!allowShapes(1))
        return;
    auto* rect = new RectShape;
    rect->halfSize = Point2(w / 2.0f, h / 2.0f);
    rect->cornerRadius = std::min(cornerX, cornerY);
    rect->SetTransform(XForm(Point2(x + w / 2.0f, y + h / 2.0f)) * xf);
    rect->BuildOutline();
    placeShape(rect, colour, target);
}

void SVGTranslator::parseCircle(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    XForm xf;
    ownTransform(element, parent, xf);
    if (!resolveColour(element, colour))
        return;
    const float r = lengthAttribute(element, QStringLiteral("r"), SvgAxis::Diagonal);
    if (!(r > 0.0f))
        return;
    const Point2 centre(lengthAttribute(element, QStringLiteral("cx"), SvgAxis::X),
                        lengthAttribute(element, QStringLiteral("cy"), SvgAxis::Y));
    addEllipse(xf, centre, Point2(r, r), colour, target);
}

void SVGTranslator::parseEllipse(const QDomElement& element, const XForm& parent, GroupShape* target, QColor colour)
{
    XForm xf;
    ownTransform(element, parent, xf);
    if (!resolveColour(element, colour))
        return;
    const Point2 centre(lengthAttribute(element, QStringLiteral("cx"), SvgAxis::X),
                        lengthAttribute(element, QStringLiteral("cy"), SvgAxis::Y));
    // A radius that is missing, "auto" or negative (invalid, so ignored) is
    // the other one; with neither there is nothing to draw.
    auto radius = [&](const QString& name, SvgAxis axis) -> std::optional<float> {
        bool given = false;
        const float value = lengthAttribute(element, name, axis, 0.0f, &given);
        return given && value >= 0.0f ? std::optional<float>(value) : std::nullopt;
    };
    const std::optional<float> rx = radius(QStringLiteral("rx"), SvgAxis::X);
    const std::optional<float> ry = radius(QStringLiteral("ry"), SvgAxis::Y);
    const Point2 radii(rx.value_or(ry.value_or(0.0f)), ry.value_or(rx.value_or(0.0f)));
    if (radii.x > 0.0f && radii.y > 0.0f)
        addEllipse(xf, centre, radii, colour, target);
}

void SVGTranslator::addEllipse(const XForm& xf, const Point2& centre, const Point2& radii,
                               const QColor& colour, GroupShape* target)
{
    if (!allowShapes(1))
        return;
    auto* ellipse = new EllipseShape;
    ellipse->halfSize = radii;
    ellipse->SetTransform(XForm(centre) * xf);
    ellipse->BuildOutline();
    placeShape(ellipse, colour, target);
}
