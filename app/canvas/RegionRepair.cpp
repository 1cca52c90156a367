#include "canvas/RegionRepair.h"

#include "canvas/HairlineRaster.h"
#include "canvas/PictureRaster.h"

#include <QPainter>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A band holds rows of the region up to this many device rows (a row taller
// than that is a band of its own): what is sorted into a band is shared by
// its rows.
constexpr int RepairBandRows = 128;
// Device pixels beside a hairline's centre that it may touch: the pixel
// beside the centre and a cap's half pixel, with one to spare.
constexpr double HairlineReach = 3.0;

// Columns of this many device pixels: a band and a row mark those their
// rectangles reach, so that most lines that pass them are seen to miss them
// at once.
constexpr int ColumnPixels = 16;
// An outline of lines at most this many widget pixels either way is drawn
// whole within the rectangles its box meets, its lines not sorted one by one.
constexpr double SmallItemPixels = 64.0;

// The columns of ColumnPixels that rectangles reach, a bit each.
struct ColumnMask {
    std::vector<quint64> words;

    void mark(const QRect& rect)
    {
        const int first = std::max(0, rect.left()) / ColumnPixels, last = std::max(0, rect.right()) / ColumnPixels;
        if (size_t(last / 64) >= words.size())
            words.resize(size_t(last / 64) + 1, 0);
        for (int c = first; c <= last; ++c)
            words[size_t(c / 64)] |= quint64(1) << (c % 64);
    }
    // Whether a rectangle marked may reach into [left, right] (pixels).
    bool mayReach(double left, double right) const
    {
        // As firstFrom: a rectangle ending in the pixel before `left` counts.
        const double edge = double(words.size() * 64 * ColumnPixels - 1);
        if (right < 0.0 || left - 1.0 > edge)
            return false;
        const int first = int(std::max(0.0, left - 1.0)) / ColumnPixels, last = int(std::min(right, edge)) / ColumnPixels;
        for (int word = first / 64; word <= last / 64; ++word) {
            quint64 bits = words[size_t(word)];
            if (word == first / 64)
                bits &= ~quint64(0) << (first % 64);
            if (word == last / 64 && last % 64 != 63)
                bits &= (quint64(1) << (last % 64 + 1)) - 1;
            if (bits)
                return true;
        }
        return false;
    }
};

// A region's rectangles of the same rows, left to right, as a band keeps
// them: its heights, and where its rectangles lie in the band's.
struct RepairRow {
    int top = 0;
    int bottom = 0;         // the last row
    int first = 0, end = 0; // its rectangles [first, end) in the band's
};

struct RepairBand {
    int top = 0;
    int bottom = 0;
    std::vector<RepairRow> rows;
    std::vector<QRect> rects; // its rows' rectangles, row by row
    std::vector<double> ends; // each rectangle's right() + 1, which firstFrom compares
    ColumnMask columns;       // its rows'
};

// A line in device pixels, measured once for all the heights it is tested
// at: a line across the view passes several bands of several rows each.
struct LineSpan {
    QPointF from, to;
    double top = 0.0, bottom = 0.0; // its heights
    double xPerY = 0.0;             // unused when it is level

    LineSpan(const QPointF& a, const QPointF& b)
        : from(a), to(b), top(std::min(a.y(), b.y())), bottom(std::max(a.y(), b.y()))
    {
        if (b.y() != a.y())
            xPerY = (b.x() - a.x()) / (b.y() - a.y());
    }
    // Whether its reach keeps above heights from `rowTop` on.
    bool above(double rowTop) const { return bottom + HairlineReach < rowTop; }
    // Where it passes at heights [rowTop, rowBottom], widened by its reach:
    // false when it keeps above or below them.
    bool at(double rowTop, double rowBottom, double& left, double& right) const
    {
        if (above(rowTop) || top - HairlineReach > rowBottom)
            return false;
        // Its x at those heights, and its reach above and below (the whole line when it is level).
        double x0 = from.x(), x1 = to.x();
        if (to.y() != from.y()) {
            x0 = from.x() + (std::max(top, rowTop - HairlineReach) - from.y()) * xPerY;
            x1 = from.x() + (std::min(bottom, rowBottom + HairlineReach) - from.y()) * xPerY;
        }
        left = std::min(x0, x1) - HairlineReach;
        right = std::max(x0, x1) + HairlineReach;
        return true;
    }
};

// An item the region may reach, with its bounds in device pixels.
struct RepairItem {
    qsizetype index = 0;
    QRect device;
    bool hairlines = false; // a small outline of lines HairlineRaster draws (set up once for its rectangles)
};

// A straight outline's line in device pixels, and the pen of its item.
struct RepairLine {
    LineSpan span;
    int pen = 0;
    bool capFrom = false, capTo = false;
};

struct RepairPen {
    QColor colour;
    double opacity = 1.0;
};

// What a run of the items puts in each band, in order: its lines (read once
// from their items, so a band reads none of the items it does not reach)
// and the other items it may reach. A band paints the runs' entries in turn.
struct RepairRun {
    std::vector<RepairItem> candidates; // the run's other items whose bounds meet the region's box
    std::vector<RepairLine> lines;
    std::vector<RepairPen> pens;
    // Per band: an entry >= 0 is a line, < 0 the candidate -1 - entry.
    std::vector<std::vector<int>> entries;
};

// The items a run of them takes: enough that each band's look at a run
// costs little beside its painting, and runs enough for every thread.
constexpr int RunsPerThread = 4;
constexpr qsizetype LeastPerRun = 64;
// A row of at most this many rectangles is searched in order, not halved.
constexpr int FewRects = 8;

// The first of the row's rectangles (left to right) that reaches `left` or
// beyond, as an index into the band's: a rectangle ending in the pixel
// before `left` counts.
int firstFrom(const RepairBand& band, const RepairRow& row, double left)
{
    // A row of a few rectangles (a shape's tiles) is looked through in order.
    if (row.end - row.first <= FewRects) {
        int rect = row.first;
        while (rect < row.end && band.ends[size_t(rect)] < left)
            ++rect;
        return rect;
    }
    const auto begin = band.ends.cbegin();
    return int(std::lower_bound(begin + row.first, begin + row.end, left) - begin);
}

std::vector<RepairBand> bandsOfRegion(const QRegion& region)
{
    std::vector<RepairBand> bands;
    for (const QRect& rect : region) {
        // A region's rectangles come row by row: a new row starts at a new top.
        if (bands.empty() || bands.back().rows.back().top != rect.top()) {
            if (bands.empty() || rect.bottom() - bands.back().top >= RepairBandRows)
                bands.push_back(RepairBand{rect.top(), rect.bottom(), {}, {}, {}, {}});
            RepairBand& band = bands.back();
            const int first = int(band.rects.size());
            band.rows.push_back(RepairRow{rect.top(), rect.bottom(), first, first});
            band.bottom = rect.bottom();
        }
        RepairBand& band = bands.back();
        band.rects.push_back(rect);
        band.ends.push_back(double(rect.right() + 1));
        band.rows.back().end = int(band.rects.size());
        band.columns.mark(rect);
    }
    return bands;
}

// Draws the line into each of the band's rectangles it passes near, set up
// once for them all (`met` is room for them).
void drawHairline(HairlineRaster& raster, const RepairBand& band, const RepairLine& line, std::vector<QRect>& met)
{
    met.clear();
    // The first row its reach comes down to: rows come top to bottom.
    const auto first = std::lower_bound(band.rows.cbegin(), band.rows.cend(), line.span.top - HairlineReach,
                                        [](const RepairRow& row, double y) { return row.bottom + 1 < y; });
    for (auto row = first; row != band.rows.cend(); ++row) {
        double left = 0.0, right = 0.0;
        if (!line.span.at(row->top, row->bottom + 1, left, right))
            break; // from the first it reaches on, a row it misses lies below it, as do the rest
        for (int rect = firstFrom(band, *row, left); rect < row->end && band.rects[size_t(rect)].left() <= right;
             ++rect)
            met.push_back(band.rects[size_t(rect)]);
    }
    // The region lies within the image, and each rectangle met within the line's reach.
    raster.lineNear(line.span.from, line.span.to, line.capFrom, line.capTo, met.data(), int(met.size()));
}

// The bands a span of rows (device pixels, reach included) meets: [first, last).
std::pair<int, int> bandsOver(const std::vector<RepairBand>& bands, double top, double bottom)
{
    const auto first = std::lower_bound(bands.cbegin(), bands.cend(), top,
                                        [](const RepairBand& band, double y) { return band.bottom + 1 < y; });
    auto last = first;
    while (last != bands.cend() && last->top <= bottom)
        ++last;
    return {int(first - bands.cbegin()), int(last - bands.cbegin())};
}

// Whether the box (device pixels) meets a rectangle of the bands: most
// small items in the region's box lie between its tiles.
bool meetsRegion(const std::vector<RepairBand>& bands, const QRect& box)
{
    const auto [from, to] = bandsOver(bands, box.top(), box.bottom());
    for (int band = from; band < to; ++band) {
        const RepairBand& seen = bands[size_t(band)];
        if (!seen.columns.mayReach(box.left(), box.right()))
            continue;
        for (const RepairRow& row : seen.rows) {
            if (row.bottom < box.top() || row.top > box.bottom())
                continue;
            const int rect = firstFrom(seen, row, box.left());
            if (rect < row.end && seen.rects[size_t(rect)].left() <= box.right())
                return true;
        }
    }
    return false;
}

// Sorts a straight or flattened outline's lines into the bands whose columns they pass.
void sortLines(RepairRun& run, const std::vector<RepairBand>& bands, const DrawItem& item, qreal ratio)
{
    const int pen = int(run.pens.size());
    run.pens.push_back({item.colour, item.penWidth > 0.0 ? item.penWidth : 1.0});
    item.forEachHairline(ratio, [&](const QPointF& a, const QPointF& b, bool capA, bool capB) {
        const LineSpan span(a, b);
        const auto [from, to] = bandsOver(bands, span.top - HairlineReach, span.bottom + HairlineReach);
        const int line = int(run.lines.size());
        bool kept = false;
        for (int band = from; band < to; ++band) {
            const RepairBand& seen = bands[size_t(band)];
            double left = 0.0, right = 0.0;
            if (!span.at(seen.top, seen.bottom + 1, left, right) || !seen.columns.mayReach(left, right))
                continue;
            run.entries[size_t(band)].push_back(line);
            kept = true;
        }
        if (kept)
            run.lines.push_back({span, pen, capA, capB});
    });
}

// Paints an item other than a straight outline within the band's rectangles
// `met` it meets: a small item under one clip of them (the same calls under
// a clip give the pixels they give unclipped), a long outline under each on
// its own, which its stroke takes the part near of (OutlinePart).
void paintItem(QPainter& painter, const DrawItem& item, const std::vector<QRect>& met, qreal ratio)
{
    const auto paintUnder = [&](const QRegion& clip) {
        // The clip in device pixels: the device scale undone, then rounded back exactly.
        painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
        painter.setClipRegion(clip);
        const QRect r = clip.boundingRect();
        item.paint(painter, true, QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio));
    };
    // A long outline's part, or lines drawn straight into the image, are
    // drawn within the area given, which must then be the clip.
    if (!item.reach.isEmpty() || item.hairlines()) {
        for (const QRect& rect : met)
            paintUnder(QRegion(rect));
        return;
    }
    QRegion clip;
    clip.setRects(met.data(), int(met.size()));
    paintUnder(clip);
}

// How many entries ahead a band asks for the records an entry reads: the
// lines and the items lie scattered in memory larger than the caches, and
// a band's look at one costs less than the wait for it. An item's lists are
// asked for once the item itself has come.
constexpr size_t LinesAhead = 16;
constexpr size_t ItemsAhead = 16;
constexpr size_t ListsAhead = 4;
// The bytes of an item's points asked for at once (a small circle's, most of them).
constexpr qsizetype PointsAhead = 512;

// Paints what the runs sorted into the band `index`, run by run, in order.
void paintBand(QImage& view, const std::vector<RepairBand>& bands, int index, const std::vector<RepairRun>& runs,
               const DrawItems& items, bool antialias)
{
    const RepairBand& band = bands[size_t(index)];
    std::optional<QPainter> painter;
    std::vector<QRect> met;
    for (const RepairRun& run : runs) {
        std::optional<HairlineRaster> lines;
        int linesPen = -1;
        const std::vector<int>& entries = run.entries[size_t(index)];
        for (size_t at = 0; at < entries.size(); ++at) {
            // What the entries ahead will read, asked for here: a function
            // of prefetches alone is taken for one without effects, its calls dropped.
            if (at + LinesAhead < entries.size() && entries[at + LinesAhead] >= 0)
                __builtin_prefetch(&run.lines[size_t(entries[at + LinesAhead])]);
            if (at + ItemsAhead < entries.size() && entries[at + ItemsAhead] < 0) {
                const DrawItem& item = items[size_t(run.candidates[size_t(-1 - entries[at + ItemsAhead])].index)];
                __builtin_prefetch(&item.colour);
                __builtin_prefetch(&item.flat.points);
                __builtin_prefetch(&item.flat.open);
            }
            if (at + ListsAhead < entries.size() && entries[at + ListsAhead] < 0) {
                const RepairItem& ahead = run.candidates[size_t(-1 - entries[at + ListsAhead])];
                if (ahead.hairlines) {
                    const DrawItem::Flattened& flat = items[size_t(ahead.index)].flat;
                    const char* points = reinterpret_cast<const char*>(flat.points.constData());
                    const qsizetype bytes = flat.points.size() * qsizetype(sizeof(QPointF));
                    for (qsizetype line = 0; line < std::min(bytes, PointsAhead); line += 64)
                        __builtin_prefetch(points + line);
                    __builtin_prefetch(flat.ends.constData());
                    __builtin_prefetch(flat.open.constData());
                }
            }
            const int entry = entries[at];
            if (entry >= 0) {
                const RepairLine& line = run.lines[size_t(entry)];
                if (line.pen != linesPen) {
                    const RepairPen& pen = run.pens[size_t(line.pen)];
                    lines.emplace(view, view.rect(), pen.colour, pen.opacity);
                    linesPen = line.pen;
                }
                drawHairline(*lines, band, line, met);
                continue;
            }
            const RepairItem& candidate = run.candidates[size_t(-1 - entry)];
            met.clear();
            for (const RepairRow& row : band.rows) {
                if (candidate.device.bottom() < row.top || candidate.device.top() > row.bottom)
                    continue;
                for (int rect = firstFrom(band, row, candidate.device.left());
                     rect < row.end && band.rects[size_t(rect)].left() <= candidate.device.right(); ++rect)
                    met.push_back(band.rects[size_t(rect)]);
            }
            if (met.empty())
                continue;
            const DrawItem& item = items[size_t(candidate.index)];
            if (candidate.hairlines) {
                // Its lines, each set up once for the rectangles its box meets.
                HairlineRaster raster(view, view.rect(), item.colour, item.penWidth > 0.0 ? item.penWidth : 1.0);
                item.forEachHairline(view.devicePixelRatio(),
                                     [&](const QPointF& a, const QPointF& b, bool capA, bool capB) {
                                         raster.line(a, b, capA, capB, met.data(), int(met.size()));
                                     });
                continue;
            }
            if (!painter) {
                painter.emplace(&view);
                painter->setRenderHint(QPainter::Antialiasing, antialias);
                painter->setRenderHint(QPainter::SmoothPixmapTransform, antialias);
            }
            paintItem(*painter, item, met, view.devicePixelRatio());
        }
    }
}

} // namespace

void RegionRepair::paint(QImage& image, const QRegion& region, bool antialias, const DrawItems& items,
                         qsizetype from, qsizetype to, PictureRaster& raster, const PictureRaster::Beside& beside)
{
    const QRegion within = region.intersected(image.rect());
    if (image.isNull() || within.isEmpty() || from >= to)
        return;
    const qreal ratio = image.devicePixelRatio();
    const QRect reach = within.boundingRect();
    const bool lines = HairlineRaster::takes(image);
    const std::vector<RepairBand> bands = bandsOfRegion(within);
    // Each run of items sorted into the bands, on the threads.
    const qsizetype perRun = std::max(LeastPerRun, (to - from) / (RunsPerThread * raster.threads()) + 1);
    std::vector<RepairRun> runs(size_t((to - from + perRun - 1) / perRun));
    raster.forEach(int(runs.size()), [&](int index) {
        RepairRun& run = runs[size_t(index)];
        run.entries.resize(bands.size());
        const qsizetype first = from + qsizetype(index) * perRun;
        for (qsizetype i = first; i < std::min(first + perRun, to); ++i) {
            const DrawItem& item = items[size_t(i)];
            if (item.kind == DrawItem::Kind::Nothing && item.tabs.isEmpty())
                continue;
            const QRectF& b = item.bounds;
            const QRect device =
                QRectF(b.x() * ratio, b.y() * ratio, b.width() * ratio, b.height() * ratio).toAlignedRect();
            if (!device.intersects(reach))
                continue;
            const bool hairlines = lines && item.onlyHairlines(antialias);
            const bool small = b.width() <= SmallItemPixels && b.height() <= SmallItemPixels;
            if (hairlines && !(small && !item.straight)) {
                if (item.straight || meetsRegion(bands, device))
                    sortLines(run, bands, item, ratio);
                continue;
            }
            if (hairlines && !meetsRegion(bands, device))
                continue;
            const int candidate = int(run.candidates.size());
            run.candidates.push_back({i, device, hairlines});
            const auto [top, bottom] = bandsOver(bands, device.top(), device.bottom());
            for (int band = top; band < bottom; ++band)
                run.entries[size_t(band)].push_back(-1 - candidate);
        }
    });
    uchar* bits = image.bits(); // detached here, on the caller's thread
    const int width = image.width(), height = image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const QImage::Format format = image.format();
    raster.forEach(
        int(bands.size()),
        [&](int index) {
            QImage view(bits, width, height, bytesPerLine, format);
            view.setDevicePixelRatio(ratio);
            paintBand(view, bands, index, runs, items, antialias);
        },
        beside);
}
