#include "canvas/RegionRepair.h"

#include "canvas/HairlineRaster.h"
#include "canvas/LineSpan.h"
#include "canvas/PictureRaster.h"

#include <QPainter>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// A band holds rows of the region up to this many device rows (a row taller
// than that is a band of its own): a band's look at every item's bounds is
// shared by its rows.
constexpr int RepairBandRows = 64;
// Device pixels beside a hairline's centre that it may touch: the pixel
// beside the centre and a cap's half pixel, with one to spare.
constexpr double HairlineReach = 3.0;

// A region's rectangles of the same rows, left to right.
struct RepairRow {
    int top = 0;
    int bottom = 0; // the last row
    std::vector<QRect> rects;
};

struct RepairBand {
    int top = 0;
    int bottom = 0;
    std::vector<RepairRow> rows;
};

// An item the region may reach, with its bounds in device pixels.
struct RepairItem {
    qsizetype index = 0;
    QRect device;
    bool hairlines = false;
};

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
            RepairRow row{rect.top(), rect.bottom(), {}};
            if (bands.empty() || row.bottom - bands.back().top >= RepairBandRows)
                bands.push_back(RepairBand{row.top, row.bottom, {}});
            bands.back().rows.push_back(row);
            bands.back().bottom = row.bottom;
        }
        bands.back().rows.back().rects.push_back(rect);
    }
    return bands;
}

// Draws the line into each of the band's rectangles it passes near.
void drawHairline(QImage& view, const RepairBand& band, const QColor& colour, double opacity, const QPointF& from,
                  const QPointF& to, bool capFrom, bool capTo)
{
    const double top = std::min(from.y(), to.y()) - HairlineReach, bottom = std::max(from.y(), to.y()) + HairlineReach;
    if (bottom < band.top || top > band.bottom + 1)
        return;
    constexpr double far = std::numeric_limits<double>::max();
    for (const RepairRow& row : band.rows) {
        if (bottom < row.top || top > row.bottom + 1)
            continue;
        // Where the line passes at the row's heights, and its reach beside.
        double t0 = 0.0, t1 = 1.0;
        if (!lineSpanWithin(from, to, -far, row.top - HairlineReach, far, row.bottom + 1 + HairlineReach, t0, t1))
            continue;
        const QPointF span = to - from;
        const double x0 = from.x() + t0 * span.x(), x1 = from.x() + t1 * span.x();
        const double left = std::min(x0, x1) - HairlineReach, right = std::max(x0, x1) + HairlineReach;
        for (auto rect = firstFrom(row, left); rect != row.rects.cend() && rect->left() <= right; ++rect) {
            HairlineRaster raster(view, *rect, colour, opacity);
            raster.line(from, to, capFrom, capTo);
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
    std::vector<RepairItem> candidates;
    for (qsizetype i = from; i < to; ++i) {
        const DrawItem& item = items[size_t(i)];
        if (item.kind == DrawItem::Kind::Nothing && item.tabs.isEmpty())
            continue;
        const QRectF& b = item.bounds;
        const QRect device =
            QRectF(b.x() * ratio, b.y() * ratio, b.width() * ratio, b.height() * ratio).toAlignedRect();
        if (device.intersects(reach))
            candidates.push_back({i, device, lines && item.onlyHairlines(antialias)});
    }
    if (candidates.empty())
        return;
    const std::vector<RepairBand> bands = bandsOfRegion(within);
    uchar* bits = image.bits(); // detached here, on the caller's thread
    const int width = image.width(), height = image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const QImage::Format format = image.format();
    raster.forEach(int(bands.size()), [&](int index) {
        const RepairBand& band = bands[size_t(index)];
        QImage view(bits, width, height, bytesPerLine, format);
        view.setDevicePixelRatio(ratio);
        std::optional<QPainter> painter;
        std::vector<QRect> met;
        for (const RepairItem& candidate : candidates) {
            if (candidate.device.bottom() < band.top || candidate.device.top() > band.bottom)
                continue;
            const DrawItem& item = items[size_t(candidate.index)];
            if (candidate.hairlines) {
                const double opacity = item.penWidth > 0.0 ? item.penWidth : 1.0;
                item.forEachHairline(ratio, [&](const QPointF& a, const QPointF& b, bool capA, bool capB) {
                    drawHairline(view, band, item.colour, opacity, a, b, capA, capB);
                });
                continue;
            }
            // The band's rectangles the item meets: a small item's under one
            // clip (the same calls under a clip give the pixels they give
            // unclipped), a long outline's each under its own, which its
            // stroke takes the part near of (OutlinePart) and a straight
            // one's lines keep to (HairlineRaster).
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
            if (!painter) {
                painter.emplace(&view);
                painter->setRenderHint(QPainter::Antialiasing, antialias);
                painter->setRenderHint(QPainter::SmoothPixmapTransform, antialias);
            }
            const auto paintUnder = [&](const QRegion& clip) {
                // The clip in device pixels: the device scale undone, then rounded back exactly.
                painter->setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
                painter->setClipRegion(clip);
                const QRect r = clip.boundingRect();
                item.paint(*painter, true, QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio));
            };
            if (!item.reach.isEmpty()) {
                for (const QRect& rect : met)
                    paintUnder(QRegion(rect));
                continue;
            }
            QRegion clip;
            clip.setRects(met.data(), int(met.size()));
            paintUnder(clip);
        }
    });
}
