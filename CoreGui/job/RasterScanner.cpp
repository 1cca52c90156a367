#include "job/RasterScanner.h"

#include "shapes/BitmapShape.h"
#include "base/ProgressReporter.h"
#include "cutsettings/CutSetting.h"
#include "base/DebugLogFlag.h"
#include "base/RenderPreferences.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "render/RasterImageSampling.h"
#include "job/RasterRamp.h"
#include "render/TargetImage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float degToRad = float(M_PI / 180.0);
// More lines than this cannot be held; such a run fails as out of memory.
constexpr double maxLines = 5.0e7;

bool isImageLayer(const Shape* s)
{
    return s && s->cutSetting && s->cutSetting->IsImage();
}

} // namespace

RasterScanner::RasterScanner() = default;

RasterScanner::~RasterScanner()
{
    delete output;
}

void RasterScanner::run(const QList<Shape*>& shapeList, float angle, float lineInterval, float overscanLength,
                        bool bidirectional, bool floodFill, float gap)
{
    lines.clear();
    lineY.clear();
    if (shapeList.isEmpty())
        return;
    if (shapeList.size() == 1 && shapeList.first()->GetType() == ShapeKind::Bitmap)
        alignToPixelRows(*static_cast<BitmapShape*>(shapeList.first()), angle, lineInterval);
    const float absAngle = std::abs(angle);
    vertical = absAngle == 90.0f || absAngle == 270.0f;
    horizontal = angle == 0.0f || absAngle == 180.0f;
    angleRad = angle * degToRad;
    interval = lineInterval;
    overscan = overscanLength;
    mergeGap = gap;
    shapes = shapeList;
    imageFailed = false;

    Rect2 box;
    bool started = false;
    for (Shape* s : shapeList) {
        const Rect2& b = s->Bounds();
        if (started) {
            box.unite(b);
        } else {
            box = b;
            started = true;
        }
    }
    centre = Point2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    toScan = XForm(Point2(-centre.x, -centre.y));
    toScan.rotate(angleRad);
    std::array<Point2, 4> corners;
    box.corners(corners);
    scanBounds = Rect2(toScan.map(corners[0]));
    for (const Point2& c : corners)
        scanBounds.include(toScan.map(c));

    // An interval that is not a positive length, or one that would need more
    // lines than memory holds, scans nothing; the caller reports the null output.
    const double lineEstimate = double(scanBounds.h) / double(interval);
    if (!(interval > 0.0f) || !std::isfinite(lineEstimate) || lineEstimate > maxLines) {
        delete std::exchange(output, nullptr);
        qDebug() << "Bad alloc in RasterScanner";
        return;
    }
    minY = scanBounds.y;
    maxY = minY + scanBounds.h + interval;
    firstLine = int(std::floor(minY / interval));
    lastLine = int(std::ceil(maxY / interval));
    lineCount = lastLine - firstLine + 1;
    const float gridStart = std::floor(minY / interval) * interval + 0.5f * interval;
    lines.resize(lineCount);
    lineY.resize(lineCount);
    for (int i = 0; i < lineCount; ++i)
        lineY[i] = gridStart + float(i) * interval;

    QElapsedTimer timer;
    timer.start();
    for (Shape* s : shapeList) {
        edges.clear();
        collectEdges(s);
        addShapeCrossings();
    }
    edges.clear();
    const qint64 crossingMs = timer.restart();
    if (!imageOnly)
        writeOutput(floodFill, bidirectional);
    const qint64 outputMs = timer.elapsed();
    lines = QList<ScanLine>();
    lineY = QList<float>();
    if (debugLogFlag() && (crossingMs > 0 || outputMs > 0))
        qDebug() << "Crossing time:" << crossingMs << "Output time:" << outputMs;
}

// A pass-through bitmap is engraved as it stands: the lines turn to the
// nearest right angle and one falls on every pixel row of the image.
void RasterScanner::alignToPixelRows(BitmapShape& bitmap, float& angle, float& lineInterval)
{
    if (!bitmap.cutSetting || !bitmap.cutSetting->passThrough)
        return;
    angle = std::round(angle / 90.0f) * 90.0f;
    XForm map = bitmap.GetWorldTransform();
    map.rotate(angle * degToRad);
    float rotation = 0.0f;
    float shear = 0.0f;
    Point2 translation;
    Point2 scale;
    map.decompose(rotation, translation, scale, shear);
    const bool across = std::abs(std::abs(rotation / degToRad) - 90.0f) < 1e-4f;
    const int rows = across ? bitmap.sourceImage.width() : bitmap.sourceImage.height();
    if (rows > 0)
        lineInterval = outlineBoundsIn(&bitmap, map).h / float(rows);
}

void RasterScanner::writeOutput(bool floodFill, bool bidirectional)
{
    toWorld = toScan.inverted();
    if (isImageLayer(shapes.first())) {
        toWorld = XForm();
        toWorld.rotate(-angleRad);
        toWorld.translate(centre);
    }
    try {
        delete std::exchange(output, nullptr);
        output = new PathShape;
        output->cutSetting = shapes.first()->cutSetting;
        output->outputFlags |= PathShape::ScanOutput;
        output->scanAngle = angleRad / degToRad;
        output->powerScale = 1.0f;
        qsizetype vertexCount = 0;
        for (const ScanLine& l : std::as_const(lines))
            vertexCount += l.size() + 2;
        output->verts.reserve(vertexCount);
        output->prims.reserve(vertexCount / 2);

        prepareRamp();
        const float lineOffset = isImageLayer(shapes.first()) ? -imageRowOffset : 0.0f;
        const bool dots = shapes.size() == 1 && shapes.first()->GetType() == ShapeKind::Bitmap
            && shapes.first()->cutSetting && shapes.first()->cutSetting->ditherMode == 11;
        if (dots) {
            emitDots(*output, lineOffset, bidirectional);
        } else {
            dropShortSegments();
            if (!floodFill)
                emitLines(*output, lineOffset, bidirectional);
            else if (snake)
                snakeFill(lineOffset, true);
            else
                emitIslands(lineOffset, bidirectional);
        }
        output->invalidate();
        ramp.reset();
    } catch (const std::bad_alloc&) {
        ramp.reset();
        delete std::exchange(output, nullptr);
        qDebug() << "Bad alloc in RasterScanner";
    } catch (...) {
        ramp.reset();
        delete std::exchange(output, nullptr);
        qDebug() << "Unhandled exception in RasterScanner";
    }
}

// Images ramp in their sampler; vector layers measure their outlines here.
void RasterScanner::prepareRamp()
{
    ramp.reset();
    const CutSetting* layer = shapes.first()->cutSetting;
    if (!layer || isImageLayer(shapes.first()) || !(layer->ConstParams().rampLength > 0.0f))
        return;
    if (progress)
        progress->setLabel(QCoreApplication::translate("CutBuilder", "Rasterizing 'ramp mode' output..."));
    ramp = std::make_unique<RasterRamp>(shapes, layer->ConstParams().rampLength, layer->ConstParams().rampOuter);
}

void RasterScanner::emitRampSegment(PathShape& path, float from, float to, float y, float shift, float power)
{
    QList<PathPrim>& prims = path.prims.edit();
    const int n = std::max(1, int(std::ceil(std::abs(to - from) / interval)));
    auto xAt = [&](int samples) { return samples == n ? to : from + (to - from) * float(samples) / float(n); };
    auto factorOf = [&](int k) {
        // Measured on the geometry as drawn, before the line shift.
        const float x = from + (to - from) * (float(k) + 0.5f) / float(n) - shift;
        return ramp->factorAt(worldPoint(x, y));
    };
    int runStart = 0;
    float runFactor = factorOf(0);
    for (int k = 1; k <= n; ++k) {
        const float f = k < n ? factorOf(k) : 0.0f;
        if (k < n && std::abs(f - runFactor) < 1e-4f)
            continue;
        const int a = addVertex(path, xAt(runStart), y, power * runFactor, false);
        const int b = addVertex(path, xAt(k), y, power * runFactor, false);
        prims.append(PathPrim(PathPrim::Line, a, b));
        runStart = k;
        runFactor = f;
    }
}

void RasterScanner::collectEdges(Shape* shape)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            collectEdges(static_cast<Shape*>(c));
        return;
    }
    if (shape->GetType() == ShapeKind::Bitmap) {
        sampleImage(*static_cast<BitmapShape*>(shape));
        return;
    }
    if (shape->GetType() != ShapeKind::Path)
        return;
    auto* path = static_cast<PathShape*>(shape);
    if (path->prims.size() < 2)
        return;
    for (const PathPrim& prim : path->prims) {
        if (prim.isBezier())
            continue;
        const PathVert& a = path->verts.at(prim.p0);
        const Point2 p = toScan.map(a.pos());
        const Point2 q = toScan.map(path->verts.at(prim.p1).pos());
        if (std::abs(double(p.y) - double(q.y)) < 1e-10)
            continue;
        ScanEdge e;
        e.shape = shape;
        e.power = a.c0x;
        if (p.y < q.y) {
            e.x0 = p.x, e.y0 = p.y, e.x1 = q.x, e.y1 = q.y, e.winding = 1;
        } else {
            e.x0 = q.x, e.y0 = q.y, e.x1 = p.x, e.y1 = p.y, e.winding = -1;
        }
        edges.append(e);
    }
}

// A sweep down the lines over the edges sorted by their lower end: each line
// looks only at the edges that can reach it. The lower end point of an edge
// does not count, so a vertex shared by two edges crosses once.
void RasterScanner::addShapeCrossings()
{
    std::sort(edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    qsizetype startEdge = 0;
    for (int j = 0; j < lineCount; ++j) {
        const float y = lineY[j];
        while (startEdge < edges.size() && edges[startEdge].y1 < y)
            ++startEdge;
        for (qsizetype k = startEdge; k < edges.size(); ++k) {
            const ScanEdge& e = edges[k];
            if (e.y0 > y)
                break;
            if (e.y1 < y || !(double(y) - double(e.y0) >= 1e-10))
                continue;
            const float t = (y - e.y0) / (e.y1 - e.y0);
            if (t < 0.0f || t > 1.0f)
                continue;
            addCrossing(e.x0 + t * (e.x1 - e.x0), e.winding, e.power, j);
        }
    }
}

// A bitmap is resampled onto the scan grid: row i of the sample feeds line i.
// An image that cannot be sampled (too large, out of memory) is flagged, not
// silently left out, so that no job runs without it.
void RasterScanner::sampleImage(BitmapShape& bitmap)
{
    ImageSampleGrid grid;
    grid.angleRad = angleRad;
    grid.interval = interval;
    grid.scanBounds = scanBounds;
    grid.threshold = threshold;
    grid.imageOnly = imageOnly;
    grid.progress = progress;
    grid.progressBase = progressBase;
    grid.progressSpan = progressSpan;
    ImageSample sample;
    try {
        sample = sampleBitmap(&bitmap, grid);
    } catch (const std::bad_alloc&) {
        qDebug() << "Bad alloc in RasterScanner";
        imageFailed = true;
        return;
    }
    if (sample.oversized) {
        imageFailed = true;
        return;
    }
    imageRowOffset = sample.imageRowOffset;
    if (imageOnly) {
        processedImage = sample.processedImage;
        return;
    }
    for (qsizetype row = 0; row < sample.lines.size(); ++row) {
        for (const ImageCrossing& c : std::as_const(sample.lines[row]))
            addCrossing(c.x, c.winding, c.power, int(row));
    }
}

void RasterScanner::addCrossing(float x, int winding, float power, int line)
{
    if (line < 0 || line >= lineCount) {
        if (debugLogFlag())
            qDebug() << "boom";
        return;
    }
    ScanLine& l = lines[line];
    const auto at = std::lower_bound(l.begin(), l.end(), x, [](const ScanCrossing& c, float v) { return c.x < v; });
    l.insert(at, ScanCrossing{x, winding, power});
}

// Pairs narrower than minSegment are dropped, from the last to the first.
void RasterScanner::dropShortSegments()
{
    for (ScanLine& l : lines) {
        for (qsizetype k = (l.size() / 2) * 2 - 2; k >= 0; k -= 2) {
            if (l[k + 1].x - l[k].x < minSegment)
                l.remove(k, 2);
        }
    }
}

Point2 RasterScanner::worldPoint(float sx, float y) const
{
    Point2 p = toWorld.map(Point2(sx, y));
    // Horizontal and vertical lines keep one exact world coordinate per line.
    if (horizontal)
        p.y = toWorld.map(Point2(0.0f, y)).y;
    else if (vertical)
        p.x = toWorld.map(Point2(0.0f, y)).x;
    return p;
}

int RasterScanner::addVertex(PathShape& path, float sx, float y, float power, bool lineStart)
{
    const Point2 p = worldPoint(sx, y);
    PathVert v(p, Point2(power, 0.0f), Point2(power, 0.0f), lineStart);
    QList<PathVert>& verts = path.verts.edit();
    verts.append(v);
    return int(verts.size()) - 1;
}

void RasterScanner::setProgressLine(int line)
{
    if (progress && line % 128 == 127 && lineCount > 0)
        progress->report(progressBase + int(qint64(line) * progressSpan / lineCount));
}

void RasterScanner::emitLines(PathShape& path, float lineOffset, bool bidirectional)
{
    float shift = bidirectional ? lineShift : 0.0f;
    bool forward = true;
    QList<PathPrim>& prims = path.prims.edit();
    auto point = [&](int v) { prims.append(PathPrim(PathPrim::Line, v, v)); };
    for (int i = 0; i < lines.size(); ++i) {
        const ScanLine& l = lines[i];
        setProgressLine(i);
        if (l.size() < 2)
            continue;
        const float y = lineY[i] + lineOffset;
        const float m = startAdjust + shift;
        const qsizetype pairs = l.size() / 2;
        bool marked = false;
        if (overscan > 0.0f) {
            const float leadX = forward ? l.first().x + m - overscan : l[pairs * 2 - 1].x + m + overscan;
            if (axisAlignedStep && horizontal && !path.verts.items().isEmpty()) {
                const float previousY = path.verts.items().constLast().vy;
                const int v = addVertex(path, leadX, y, 1.0f, false);
                path.verts.edit()[v].vy = previousY;
                point(v);
            }
            point(addVertex(path, leadX, y, 1.0f, true));
            marked = true;
        }
        for (qsizetype n = 0; n < pairs; ++n) {
            const qsizetype k = forward ? n * 2 : (pairs - 1 - n) * 2;
            const float start = l[k].x + m + dotCorrection;
            const float end = l[k + 1].x + m - dotCorrection;
            if (start >= end)
                continue;
            const float power = l[k].power;
            if (ramp) {
                emitRampSegment(path, forward ? start : end, forward ? end : start, y, shift, power);
                continue;
            }
            const int a = addVertex(path, forward ? start : end, y, power, !marked);
            marked = true;
            const int b = addVertex(path, forward ? end : start, y, power, false);
            prims.append(PathPrim(PathPrim::Line, a, b));
        }
        if (overscan > 0.0f) {
            const float leadX = forward ? l[pairs * 2 - 1].x + m + overscan : l.first().x + m - overscan;
            point(addVertex(path, leadX, y, 1.0f, false));
        }
        if (bidirectional) {
            forward = !forward;
            shift = -shift;
        }
    }
}

void RasterScanner::emitDots(PathShape& path, float lineOffset, bool bidirectional)
{
    bool forward = true;
    QList<PathPrim>& prims = path.prims.edit();
    for (int i = 0; i < lines.size(); ++i) {
        const ScanLine& l = lines[i];
        setProgressLine(i);
        if (l.isEmpty())
            continue;
        const float y = lineY[i] + lineOffset;
        for (qsizetype n = 0; n < l.size(); ++n) {
            const ScanCrossing& c = l[forward ? n : l.size() - 1 - n];
            const int v = addVertex(path, c.x, y, c.power, n == 0);
            prims.append(PathPrim(PathPrim::Line, v, v));
        }
        if (bidirectional)
            forward = !forward;
    }
}

void renderProcessedBitmap(RasterScanner& scanner, BitmapShape& bitmap, QImage& image)
{
    image = QImage();
    const CutSetting* layer = bitmap.cutSetting;
    if (!layer || layer->dpi <= 0.0f)
        return;
    scanner.imageOnly = true;
    scanner.processedImage = QImage();
    scanner.run({&bitmap}, 0.0f, 25.4f / layer->dpi, 0.0f, true, false, 0.0f);
    if (!scanner.processedImage.isNull())
        image = scanner.processedImage.mirrored(deviceMirrorX(), !deviceMirrorY());
    scanner.processedImage = QImage();
    scanner.imageOnly = false;
    delete scanner.output;
    scanner.output = nullptr;
}
