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
constexpr int RepairBandRows = 64;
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

// A region's rectangles of the same rows, left to right.
struct RepairRow {
    int top = 0;
    int bottom = 0; // the last row
    std::vector<QRect> rects;
    ColumnMask columns;
};

struct RepairBand {
    int top = 0;
    int bottom = 0;
    std::vector<RepairRow> rows;
    ColumnMask columns; // its rows'
};

// Where the line from `from` to `to` passes at heights [top, bottom] (device
// pixels), widened by its reach: false when it keeps above or below them.
bool lineSpanAt(const QPointF& from, const QPointF& to, double top, double bottom, double& left, double& right)
{
    const double lineTop = std::min(from.y(), to.y()), lineBottom = std::max(from.y(), to.y());
    if (lineBottom + HairlineReach < top || lineTop - HairlineReach > bottom)
        return false;
    // The line's x at those heights, and its reach above and below (the whole line when it is level).
    const double dy = to.y() - from.y();
    double x0 = from.x(), x1 = to.x();
    if (dy != 0.0) {
        const double xPerY = (to.x() - from.x()) / dy;
        x0 = from.x() + (std::max(lineTop, top - HairlineReach) - from.y()) * xPerY;
        x1 = from.x() + (std::min(lineBottom, bottom + HairlineReach) - from.y()) * xPerY;
    }
    left = std::min(x0, x1) - HairlineReach;
    right = std::max(x0, x1) + HairlineReach;
    return true;
}

// An item the region may reach, with its bounds in device pixels.
struct RepairItem {
    qsizetype index = 0;
    QRect device;
    bool hairlines = false; // a small outline of lines HairlineRaster draws (set up once for its rectangles)
};

// A straight outline's line in device pixels, and the pen of its item.
struct RepairLine {
    QPointF from, to;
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

// The first of the row's rectangles (left to right) that reaches `left` or beyond.
std::vector<QRect>::const_iterator firstFrom(const RepairRow& row, double left)
{
    return std::lower_bound(row.rects.cbegin(), row.rects.cend(), left,
                            [](const QRect& rect, double x) { return rect.right() + 1 < x; });
}

std::vector<RepairBand> bandsOfRegion(const QRegion& region)
{
    std::vector<RepairBand> bands;
    for (const QRect& rect : region) {
        // A region's rectangles come row by row: a new row starts at a new top.
        if (bands.empty() || bands.back().rows.back().top != rect.top()) {
            RepairRow row{rect.top(), rect.bottom(), {}, {}};
            if (bands.empty() || row.bottom - bands.back().top >= RepairBandRows)
                bands.push_back(RepairBand{row.top, row.bottom, {}, {}});
            bands.back().rows.push_back(row);
            bands.back().bottom = row.bottom;
        }
        bands.back().rows.back().rects.push_back(rect);
        bands.back().rows.back().columns.mark(rect);
        bands.back().columns.mark(rect);
    }
    return bands;
}

// Draws the line into each of the band's rectangles it passes near, set up
// once for them all (`met` is room for them).
void drawHairline(HairlineRaster& raster, const RepairBand& band, const QPointF& from, const QPointF& to,
                  bool capFrom, bool capTo, std::vector<QRect>& met)
{
    met.clear();
    for (const RepairRow& row : band.rows) {
        double left = 0.0, right = 0.0;
        if (!lineSpanAt(from, to, row.top, row.bottom + 1, left, right) || !row.columns.mayReach(left, right))
            continue;
        for (auto rect = firstFrom(row, left); rect != row.rects.cend() && rect->left() <= right; ++rect)
            met.push_back(*rect);
    }
    if (!met.empty())
        raster.line(from, to, capFrom, capTo, met.data(), int(met.size()));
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
            const auto rect = firstFrom(row, box.left());
            if (rect != row.rects.cend() && rect->left() <= box.right())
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
        const auto [from, to] =
            bandsOver(bands, std::min(a.y(), b.y()) - HairlineReach, std::max(a.y(), b.y()) + HairlineReach);
        const int line = int(run.lines.size());
        bool kept = false;
        for (int band = from; band < to; ++band) {
            const RepairBand& seen = bands[size_t(band)];
            double left = 0.0, right = 0.0;
            if (!lineSpanAt(a, b, seen.top, seen.bottom + 1, left, right) || !seen.columns.mayReach(left, right))
                continue;
            run.entries[size_t(band)].push_back(line);
            kept = true;
        }
        if (kept)
            run.lines.push_back({a, b, pen, capA, capB});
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
        for (const int entry : run.entries[size_t(index)]) {
            if (entry >= 0) {
                const RepairLine& line = run.lines[size_t(entry)];
                if (line.pen != linesPen) {
                    const RepairPen& pen = run.pens[size_t(line.pen)];
                    lines.emplace(view, view.rect(), pen.colour, pen.opacity);
                    linesPen = line.pen;
                }
                drawHairline(*lines, band, line.from, line.to, line.capFrom, line.capTo, met);
                continue;
            }
            const RepairItem& candidate = run.candidates[size_t(-1 - entry)];
            met.clear();
            for (const RepairRow& row : band.rows) {
                if (candidate.device.bottom() < row.top || candidate.device.top() > row.bottom)
                    continue;
                for (auto rect = firstFrom(row, candidate.device.left());
                     rect != row.rects.cend() && rect->left() <= candidate.device.right(); ++rect)
                    met.push_back(*rect);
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
                         qsizetype from, qsizetype to, PictureRaster& raster)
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
    raster.forEach(int(bands.size()), [&](int index) {
        QImage view(bits, width, height, bytesPerLine, format);
        view.setDevicePixelRatio(ratio);
        paintBand(view, bands, index, runs, items, antialias);
    });
}
