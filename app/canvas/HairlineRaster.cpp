#include "canvas/HairlineRaster.h"

#include "canvas/LineSpan.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Places across a line are kept in steps of 1 / 2^24 pixel.
constexpr int UnitBits = 24;
constexpr double Unit = double(1 << UnitBits);
constexpr qint64 Whole = qint64(1) << UnitBits; // a pixel
// Lines are cut to this many pixels about the origin.
constexpr double Reach = 65536.0;
// How many steps ahead a line asks for its pixels.
constexpr qint64 Ahead = 32;

// Each byte of the premultiplied pixel times a / 255, rounded.
quint32 byteTimes(quint32 pixel, quint32 a)
{
    quint32 redBlue = (pixel & 0x00ff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    quint32 alphaGreen = ((pixel >> 8) & 0x00ff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// An opaque colour laid over a pixel at a coverage (0 to 255): the pixel
// moved toward the colour, two products a byte pair.
struct OpaquePen {
    quint32 redBlue, alphaGreen; // the colour's byte pairs
    explicit OpaquePen(quint32 colour) : redBlue(colour & 0x00ff00ffu), alphaGreen((colour >> 8) & 0x00ff00ffu) {}
    void over(quint32* pixel, quint32 coverage) const
    {
        const quint32 keep = 256u - coverage - (coverage >> 7), take = 256u - keep;
        const quint32 d = *pixel;
        *pixel = ((redBlue * take + (d & 0x00ff00ffu) * keep) >> 8 & 0x00ff00ffu) |
                 ((alphaGreen * take + ((d >> 8) & 0x00ff00ffu) * keep) & 0xff00ff00u);
    }
};

// An opaque pen that also blends both pixels of a step at once: the first
// at coverage 255 - share, the one `across` bytes on at share. Their
// coverages make the one's keep the other's take, and no byte's sum exceeds
// 16 bits, so a byte a 16-bit lane gives exactly what OpaquePen gives pixel
// by pixel (a coverage of 0 leaves a pixel as it is), in half the
// instructions: a tile's short runs of steps wait on their arithmetic.
struct OpaquePair {
    explicit OpaquePair(quint32 colour) : pen(colour)
    {
#if defined(__SSE2__)
        const __m128i twice = _mm_set_epi32(0, 0, int(colour), int(colour));
        colour16 = _mm_unpacklo_epi8(twice, _mm_setzero_si128());
#endif
    }
    template <bool Steep> void both(uchar* pixel, qsizetype across, quint32 share) const
    {
#if defined(__SSE2__)
        const quint32 second = 256u - share - (share >> 7), first = 256u - second; // the keeps
        __m128i keep = _mm_cvtsi32_si128(int(first | second << 16));
        keep = _mm_unpacklo_epi16(keep, keep);
        keep = _mm_unpacklo_epi32(keep, keep);
        const __m128i take = _mm_sub_epi16(_mm_set1_epi16(256), keep);
        __m128i both;
        if constexpr (Steep) {
            both = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
        } else {
            both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(*reinterpret_cast<const quint32*>(pixel))),
                                      _mm_cvtsi32_si128(int(*reinterpret_cast<const quint32*>(pixel + across))));
        }
        const __m128i wide = _mm_unpacklo_epi8(both, _mm_setzero_si128());
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(wide, keep), _mm_mullo_epi16(colour16, take));
        const __m128i out = _mm_packus_epi16(_mm_srli_epi16(sum, 8), _mm_setzero_si128());
        if constexpr (Steep) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), out);
        } else {
            *reinterpret_cast<quint32*>(pixel) = quint32(_mm_cvtsi128_si32(out));
            *reinterpret_cast<quint32*>(pixel + across) = quint32(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
        }
#else
        pen.over(reinterpret_cast<quint32*>(pixel), 255u - share);
        pen.over(reinterpret_cast<quint32*>(pixel + across), share);
#endif
    }
    // One pixel (a step at a clip's edge).
    void over(quint32* pixel, quint32 coverage) const { pen.over(pixel, coverage); }

    OpaquePen pen;
#if defined(__SSE2__)
    __m128i colour16; // the colour's bytes a 16-bit lane, twice
#endif
};

// A translucent one: source over.
struct TranslucentPen {
    quint32 colour; // premultiplied
    explicit TranslucentPen(quint32 premultiplied) : colour(premultiplied) {}
    void over(quint32* pixel, quint32 coverage) const
    {
        const quint32 source = byteTimes(colour, coverage);
        *pixel = source + byteTimes(*pixel, 255u - (source >> 24));
    }
};

// The steps [first, last] of a line: `place` the centre's place across less
// half a pixel at the first step, in fixed point, rising by `rise` a step;
// `row` the first step's pixels; a step's pixels are drawn where they lie
// from `low` to `high` across. A steep line steps a row of `bytesPerLine`
// at a time and its step's two pixels lie side by side; a shallow one the
// other way about.
struct Steps {
    qint64 first, last, place, rise;
    uchar* row;
    qsizetype bytesPerLine;
    qint64 low, high;
};

// Rounded down and up: a / b for b > 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
qint64 ceilDiv(qint64 a, qint64 b)
{
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

// The steps of [s.first, s.last] whose centre's place (less half a pixel)
// lies from `lowest` to `highest` (fixed point): [from, to], empty when
// from > to. The place rises by a constant, so they are one run.
void stepsAcross(const Steps& s, qint64 lowest, qint64 highest, qint64& from, qint64& to)
{
    const auto in = [&](qint64 step) {
        const qint64 place = s.place + (step - s.first) * s.rise;
        return place >= lowest && place <= highest;
    };
    from = s.last + 1;
    to = s.last;
    if (highest < lowest)
        return;
    qint64 a = 0, b = s.last - s.first;
    if (s.rise > 0) {
        a = std::max(a, ceilDiv(lowest - s.place, s.rise));
        b = std::min(b, floorDiv(highest - s.place, s.rise));
    } else if (s.rise < 0) {
        a = std::max(a, ceilDiv(s.place - highest, -s.rise));
        b = std::min(b, floorDiv(s.place - lowest, -s.rise));
    } else if (!in(s.first)) {
        return;
    }
    if (a > b)
        return;
    from = s.first + a;
    to = s.first + b;
    // The ends checked as the steps decide them.
    while (from <= to && !in(from))
        ++from;
    while (to >= from && !in(to))
        --to;
}

// One step: its centre's place across less half a pixel, its first pixel's
// row (steep) or column; `Inside`: both pixels known to lie from low to high;
// `AtOnce`: both blended at once where the pen can.
template <bool Steep, bool Inside, typename Pen, bool AtOnce = true>
inline void step(const Pen& pen, qint64 place, uchar* row, const Steps& s)
{
    const qsizetype across = Steep ? qsizetype(sizeof(quint32)) : s.bytesPerLine;
    const qint64 below = place >> UnitBits;
    if (!Inside && (below < s.low - 1 || below > s.high))
        return;
    const quint32 share = quint32((place >> (UnitBits - 8)) & 0xff);
    uchar* const pixel = row + below * across;
    if constexpr (AtOnce && Inside && std::is_same_v<Pen, OpaquePair>) {
        pen.template both<Steep>(pixel, across, share);
        return;
    }
    if ((Inside || below >= s.low) && share != 255u)
        pen.over(reinterpret_cast<quint32*>(pixel), 255u - share);
    if ((Inside || below < s.high) && share != 0u)
        pen.over(reinterpret_cast<quint32*>(pixel + across), share);
}

template <bool Steep, typename Pen> void walk(const Pen& pen, Steps s)
{
    const qsizetype along = Steep ? s.bytesPerLine : qsizetype(sizeof(quint32));
    const qsizetype across = Steep ? qsizetype(sizeof(quint32)) : s.bytesPerLine;
    // Where both pixels are known to lie within, a step tests no bounds.
    // They do where the centre's place is from low to just under high: a
    // run of the steps, found from the ends (each step before and after it
    // draws a pixel, so looking costs little beside drawing them).
    const qint64 lowest = s.low * Whole, highest = s.high * Whole - 1;
    const auto in = [&](qint64 step) {
        const qint64 place = s.place + (step - s.first) * s.rise;
        return place >= lowest && place <= highest;
    };
    qint64 inFrom = s.first, inTo = s.last;
    while (inFrom <= inTo && !in(inFrom))
        ++inFrom;
    while (inTo >= inFrom && !in(inTo))
        --inTo;
    qint64 at = s.first;
    // A steep line's every step is a new row, in a picture larger than the
    // caches: the pixels a few steps on are asked for now, so the wait for
    // memory overlaps the steps between.
    const auto fetchAhead = [&] {
        if (at + Ahead <= s.last) {
            const qint64 ahead = (s.place + Ahead * s.rise) >> UnitBits;
            if (ahead >= s.low && ahead <= s.high)
                __builtin_prefetch(s.row + Ahead * along + ahead * across, 1);
        }
    };
    const auto next = [&] {
        ++at;
        s.place += s.rise;
        s.row += along;
    };
    const qint64 before = std::min(inFrom - 1, s.last);
    for (; at <= before; next()) {
        fetchAhead();
        step<Steep, false>(pen, s.place, s.row, s);
    }
    // Steps ahead that are inside too lie within. A long run (a whole
    // picture's lines) blends a pixel at a time: both at once was slower
    // there, though faster in a tile's short runs.
    for (; at <= inTo && at + Ahead <= inTo; next()) {
        __builtin_prefetch(s.row + Ahead * along + ((s.place + Ahead * s.rise) >> UnitBits) * across, 1);
        step<Steep, true, Pen, false>(pen, s.place, s.row, s);
    }
    for (; at <= inTo; next()) {
        fetchAhead();
        step<Steep, true>(pen, s.place, s.row, s);
    }
    for (; at <= s.last; next()) {
        fetchAhead();
        step<Steep, false>(pen, s.place, s.row, s);
    }
}

template <typename Pen> void walk(const Pen& pen, const Steps& steps, bool steep)
{
    if (steep)
        walk<true>(pen, steps);
    else
        walk<false>(pen, steps);
}

} // namespace

bool HairlineRaster::takes(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

HairlineRaster::HairlineRaster(QImage& image, const QRect& within, const QColor& colour, double opacity)
    : bits(image.bits()), bytesPerLine(image.bytesPerLine()), clip(within.intersected(image.rect())),
      imageRect(image.rect())
{
    QColor seen = colour;
    seen.setAlphaF(float(colour.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    premultiplied = qPremultiply(seen.rgba());
    opaque = qAlpha(premultiplied) == 255;
}

int HairlineRaster::line(const QPointF& from, const QPointF& to, bool capFrom, bool capTo)
{
    Setup setup;
    if (clip.isEmpty() || !near(from, to, clip) || !setUp(from, to, capFrom, capTo, setup))
        return 0;
    return walkWithin(setup, clip);
}

int HairlineRaster::line(const QPointF& from, const QPointF& to, bool capFrom, bool capTo, const QRect* clips,
                         int count)
{
    Setup setup;
    bool ready = false;
    int steps = 0;
    for (int i = 0; i < count; ++i) {
        const QRect within = clips[i].intersected(imageRect);
        if (within.isEmpty() || !near(from, to, within))
            continue;
        if (!ready && !setUp(from, to, capFrom, capTo, setup))
            return steps;
        ready = true;
        steps += walkWithin(setup, within);
    }
    return steps;
}

int HairlineRaster::lineNear(const QPointF& from, const QPointF& to, bool capFrom, bool capTo, const QRect* clips,
                             int count)
{
    Setup setup;
    if (count <= 0 || !setUp(from, to, capFrom, capTo, setup))
        return 0;
    int steps = 0;
    for (int i = 0; i < count; ++i)
        steps += walkWithin(setup, clips[i]);
    return steps;
}

bool HairlineRaster::near(const QPointF& from, const QPointF& to, const QRect& within)
{
    // Far from the clip: most lines of a long outline, seen from a tile.
    const double reach = 2.0; // a cap's half pixel and the pixel beside the centre
    return std::max(from.x(), to.x()) + reach >= within.left() &&
           std::min(from.x(), to.x()) - reach <= within.right() + 1 &&
           std::max(from.y(), to.y()) + reach >= within.top() &&
           std::min(from.y(), to.y()) - reach <= within.bottom() + 1;
}

bool HairlineRaster::setUp(const QPointF& from, const QPointF& to, bool capFrom, bool capTo, Setup& out)
{
    if (from == to)
        return false;
    QPointF a = from, b = to;
    if (!withinReach(a, b))
        return false;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // Along the longer axis (p) a step a pixel; across it (m) the centre's place.
    const bool steep = std::abs(dy) > std::abs(dx);
    const double p0 = steep ? a.y() : a.x(), p1 = steep ? b.y() : b.x();
    const double m0 = steep ? a.x() : a.y();
    const double slope = (steep ? dx : dy) / (p1 - p0);
    const double dir = p1 > p0 ? 1.0 : -1.0;
    const double start = p0 - (capFrom && a == from ? 0.5 * dir : 0.0);
    const double end = p1 + (capTo && b == to ? 0.5 * dir : 0.0);
    // Steps whose centre (step + 0.5) lies from the start (included) toward the end (not).
    const qint64 lowest = qint64(dir > 0 ? std::ceil(start - 0.5) : std::floor(end - 0.5) + 1.0);
    const qint64 highest = qint64(dir > 0 ? std::ceil(end - 0.5) - 1.0 : std::floor(start - 0.5));
    if (highest < lowest)
        return false;
    // The centre less half a pixel at the lowest step and its rise a step, in
    // fixed point: a step's place is the same whichever step the walk begins
    // at (and within the reach drifts from the true line by a 100th of a pixel at most).
    out.steep = steep;
    out.lowest = lowest;
    out.highest = highest;
    out.atLowest = std::llround((m0 + (double(lowest) + 0.5 - p0) * slope - 0.5) * Unit);
    out.rise = std::llround(slope * Unit);
    return true;
}

int HairlineRaster::walkWithin(const Setup& line, const QRect& within) const
{
    const bool steep = line.steep;
    const int pLow = steep ? within.top() : within.left(), pHigh = steep ? within.bottom() : within.right();
    const int mLow = steep ? within.left() : within.top(), mHigh = steep ? within.right() : within.bottom();
    // Within the clip along the line.
    const qint64 first = std::max(line.lowest, qint64(pLow));
    const qint64 last = std::min(line.highest, qint64(pHigh));
    if (last < first)
        return 0;
    // A step's pixels lie in one column (steep) or row.
    const qsizetype along = steep ? bytesPerLine : qsizetype(sizeof(quint32));
    Steps steps{first, last, line.atLowest + (first - line.lowest) * line.rise, line.rise, bits + first * along,
                bytesPerLine, mLow, mHigh};
    // Of those, the steps with a pixel within across: the centre's place
    // from a pixel before the clip to just under its last pixel's end.
    qint64 from = 0, to = 0;
    stepsAcross(steps, (mLow - 1) * Whole, (qint64(mHigh) + 1) * Whole - 1, from, to);
    if (to < from)
        return 0;
    steps.place += (from - first) * line.rise;
    steps.row += (from - first) * along;
    steps.first = from;
    steps.last = to;
    if (opaque)
        walk(OpaquePair(premultiplied), steps, steep);
    else
        walk(TranslucentPen(premultiplied), steps, steep);
    return int(to - from) + 1;
}

bool HairlineRaster::withinReach(QPointF& a, QPointF& b)
{
    // Cut to a square far beyond any picture, from the line's own ends only,
    // so that its steps keep to fixed point.
    const double far = Reach;
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    if (std::max({std::abs(a.x()), std::abs(a.y()), std::abs(b.x()), std::abs(b.y())}) <= far)
        return true;
    double t0 = 0.0, t1 = 1.0;
    if (!lineSpanWithin(a, b, -far, -far, far, far, t0, t1) || t0 >= t1)
        return false;
    const QPointF span = b - a;
    const QPointF from = a;
    if (t0 > 0.0)
        a = from + t0 * span;
    if (t1 < 1.0)
        b = from + t1 * span;
    return a != b;
}

