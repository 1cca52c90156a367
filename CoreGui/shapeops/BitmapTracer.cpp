#include "shapeops/BitmapTracer.h"

#include "image/DitherTables.h"
#include "image/ImageDither.h"
#include "shapes/path/PathShape.h"

#include <potracelib.h>

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <tuple>
#include <utility>
#include <vector>

// potrace's bitmap: rows of native words, the leftmost pixel in the most
// significant bit (64 pixels a word here, not 32: potrace_word is the
// platform's unsigned long).
struct BitmapTracer::PotraceBitmap {
    int width = 0;
    int height = 0;
    int wordsPerRow = 0;
    std::vector<potrace_word> words;
};

namespace {

constexpr int wordBits = int(sizeof(potrace_word) * CHAR_BIT);

// Reverses a byte's bits: the one-bit image keeps its leftmost pixel in the
// least significant bit, potrace in the most significant.
potrace_word reversedByte(uchar b)
{
    b = uchar((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uchar((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = uchar((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return potrace_word(b);
}

struct StateDeleter {
    void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};

// The columns or rows [first, end) of a crop side, clipped to the image.
std::pair<int, int> cropRange(double start, double length, int size)
{
    const double first = std::clamp(std::round(start), 0.0, double(size));
    const double end = std::clamp(std::round(start + length), 0.0, double(size));
    return {int(first), int(end)};
}

Point2 toPoint(const potrace_dpoint_t& p)
{
    return {float(p.x), float(p.y)};
}

// One closed potrace curve as path geometry. The first vertex is the end of
// the last segment; curve segments become Beziers, corner segments two lines
// through the corner.
PathGeometry curveGeometry(const potrace_curve_t& curve)
{
    PathGeometry g;
    const int n = curve.n;
    if (n <= 0)
        return g;
    g.verts.append(PathVert(toPoint(curve.c[n - 1][2])));
    qint32 current = 0;
    const auto addVertex = [&](const Point2& p, PathPrim::Type type) {
        g.verts.append(PathVert(p));
        g.prims.append(PathPrim(type, current, qint32(g.verts.size() - 1)));
        current = qint32(g.verts.size() - 1);
    };
    for (int k = 0; k < n; ++k) {
        const potrace_dpoint_t* c = curve.c[k];
        const bool last = k == n - 1;
        if (curve.tag[k] == POTRACE_CURVETO) {
            g.verts[current].c0x = float(c[0].x);
            g.verts[current].c0y = float(c[0].y);
            if (last) {
                g.verts[0].c1x = float(c[1].x);
                g.verts[0].c1y = float(c[1].y);
                g.prims.append(PathPrim(PathPrim::Bezier, current, 0));
            } else {
                addVertex(toPoint(c[2]), PathPrim::Bezier);
                g.verts[current].c1x = float(c[1].x);
                g.verts[current].c1y = float(c[1].y);
            }
        } else {
            addVertex(toPoint(c[1]), PathPrim::Line);
            if (last)
                g.prims.append(PathPrim(PathPrim::Line, current, 0));
            else
                addVertex(toPoint(c[2]), PathPrim::Line);
        }
    }
    return g;
}

} // namespace

void BitmapTracer::ParamsDeleter::operator()(potrace_param_s* p) const
{
    potrace_param_free(p);
}

BitmapTracer::BitmapTracer() : params(potrace_param_default()), bitmap(std::make_unique<PotraceBitmap>())
{
    qDebug() << "potrace" << potrace_version();
}

BitmapTracer::~BitmapTracer()
{
    clearResults();
}

void BitmapTracer::setImage(const QImage& image)
{
    sourceImage = image.copy();
    prepareImage();
}

QList<PathShape*> BitmapTracer::takeResults()
{
    return std::exchange(results, {});
}

void BitmapTracer::clearResults()
{
    qDeleteAll(results);
    results.clear();
}

void BitmapTracer::prepareImage()
{
    processedForTransparency = traceTransparency;
    if (sourceImage.isNull()) {
        processed = QImage();
        return;
    }
    if (sourceImage.hasAlphaChannel() && traceTransparency) {
        // Opaque pixels dark (0), transparent ones light (255): the band
        // traces the opaque area whatever its colours.
        const QImage alpha = sourceImage.convertToFormat(QImage::Format_Alpha8);
        processed = QImage(alpha.size(), QImage::Format_Grayscale8);
        if (alpha.isNull() || processed.isNull()) {
            processed = QImage();
            return;
        }
        for (int y = 0; y < alpha.height(); ++y) {
            const uchar* a = alpha.constScanLine(y);
            uchar* grey = processed.scanLine(y);
            for (int x = 0; x < alpha.width(); ++x)
                grey[x] = uchar(255 - a[x]);
        }
        return;
    }
    if (sourceImage.hasAlphaChannel()) {
        // Transparent areas count as the white paper they lie on.
        QImage canvas(sourceImage.size(), QImage::Format_RGBA64);
        if (canvas.isNull()) {
            processed = QImage();
            return;
        }
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, sourceImage);
        painter.end();
        processed = canvas.convertToFormat(QImage::Format_Grayscale16);
        return;
    }
    processed = sourceImage.convertToFormat(QImage::Format_Grayscale16);
}

bool BitmapTracer::buildBitmap()
{
    DitherTables tables;
    buildDitherTables(tables, 1.0f);
    QImage mask;
    if (sketch) {
        // The adaptive threshold marks the light surroundings; the strokes are the rest.
        mask = sketchThreshold(tables, processed, threshold);
        mask.invertPixels();
    } else {
        mask = thresholdImage(tables, processed, cutoff, threshold);
    }
    if (mask.isNull())
        return false;
    const int width = mask.width();
    const int height = mask.height();
    PotraceBitmap& bm = *bitmap;
    bm.width = width;
    bm.height = height;
    bm.wordsPerRow = (width + wordBits - 1) / wordBits;
    bm.words.assign(size_t(bm.wordsPerRow) * size_t(height), 0);
    int x0 = 0, x1 = width, y0 = 0, y1 = height;
    if (useCrop) {
        std::tie(x0, x1) = cropRange(crop.x(), crop.width(), width);
        std::tie(y0, y1) = cropRange(crop.y(), crop.height(), height);
    }
    for (int y = y0; y < y1; ++y) {
        const uchar* src = mask.constScanLine(y);
        potrace_word* row = bm.words.data() + size_t(y) * size_t(bm.wordsPerRow);
        for (int b = x0 / 8; b * 8 < x1; ++b) {
            // Only the columns inside [x0, x1) of this byte.
            const int lowBit = std::max(0, x0 - b * 8);
            const int highBit = std::min(8, x1 - b * 8);
            const uchar inside = uchar((0xFF << lowBit) & (0xFF >> (8 - highBit)));
            const uchar bits = src[b] & inside;
            if (bits == 0)
                continue;
            const int x = b * 8;
            row[x / wordBits] |= reversedByte(bits) << (wordBits - 8 - x % wordBits);
        }
    }
    return true;
}

bool BitmapTracer::trace()
{
    clearResults();
    QList<PathGeometry> curves;
    const bool traced = traceGeometry(curves);
    results = makePaths(std::move(curves), cutSetting);
    return traced;
}

bool BitmapTracer::traceGeometry(QList<PathGeometry>& curves)
{
    curves.clear();
    if (processedForTransparency != traceTransparency)
        prepareImage();
    if (processed.isNull() || processed.width() == 0 || processed.height() == 0)
        return false;
    try {
        if (!buildBitmap())
            return false;
    } catch (const std::exception&) {
        qDebug() << "ImageToPotrace threw exception";
        return false;
    }
    // potrace_param_default gives none when it cannot allocate.
    if (bitmap->words.empty() || !params)
        return false;
    std::unique_ptr<potrace_state_t, StateDeleter> state;
    try {
        potrace_param_t p = *params;
        p.turdsize = ignoreLessThan;
        p.alphamax = smoothness;
        p.opticurve = optimize > 0.0f ? 1 : 0;
        p.opttolerance = optimize;
        const potrace_bitmap_t bm{bitmap->width, bitmap->height, bitmap->wordsPerRow, bitmap->words.data()};
        state.reset(potrace_trace(&p, &bm));
        if (!state || state->status != POTRACE_STATUS_OK) {
            qDebug() << "Error tracing bitmap";
            return false;
        }
        curves = convertPaths(state->plist);
    } catch (const std::exception&) {
        qDebug() << "DoTrace threw exception";
        return false;
    }
    return true;
}

QList<PathShape*> BitmapTracer::makePaths(QList<PathGeometry> curves, CutSetting* layer)
{
    QList<PathShape*> paths;
    paths.reserve(curves.size());
    for (PathGeometry& g : curves) {
        auto* path = new PathShape;
        path->cutSetting = layer;
        path->setGeometry(std::move(g), true);
        path->invalidate();
        paths.append(path);
    }
    return paths;
}

QList<PathGeometry> BitmapTracer::convertPaths(const potrace_path_s* paths)
{
    QList<PathGeometry> curves;
    int discarded = 0;
    for (const potrace_path_t* p = paths; p; p = p->next) {
        PathGeometry g = curveGeometry(p->curve);
        if (g.prims.isEmpty()) {
            ++discarded;
            continue;
        }
        curves.append(std::move(g));
    }
    if (discarded > 0)
        qDebug() << "Discarded" << discarded << "shapes";
    return curves;
}
