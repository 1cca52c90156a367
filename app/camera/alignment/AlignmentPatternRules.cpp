#include "camera/alignment/AlignmentPatternRules.h"

#include "targets/AlignmentPattern.h"

#include <algorithm>

namespace {

constexpr double kOverheadMinPattern = 200.0 / 3.0;
constexpr double kOverheadMinTag = 10.0;
constexpr double kOverheadTagShare = 0.15;
constexpr double kManualHeadTagFactor = 6.0;
constexpr double kBedShare = 0.9; // of each bed side a default pattern may take
// Of each bed side an overhead default pattern spans at least: its tags then
// span enough of the bed (TargetSpread::fairShare) to align all of it.
constexpr double kOverheadBedSpan = 0.7;
// From a corner of an overhead tag target to the far edge of its farther tag,
// in tag sizes (PatternFrame: that tag's centre lies 2 tags in): on a short
// side the two corners' tags pass each other.
constexpr double kFarTagEdge = 2.5;

// The least side of an overhead pattern on a bed side: 66.7 mm, or 90 % of
// a bed side too short for that less what is drawn beyond the pattern (a
// larger pattern would stick out).
double overheadLeast(double bedSide, double reach)
{
    return bedSide > 0.0 ? std::min(kOverheadMinPattern, kBedShare * bedSide - 2.0 * reach) : kOverheadMinPattern;
}

// Upper bound first: when high < low the result is high.
double clampUpperFirst(double value, double low, double high)
{
    if (value > high)
        return high;
    return value < low ? low : value;
}

} // namespace

int AlignmentPatternRules::modeCode() const
{
    switch (kind) {
    case AlignProcedureKind::AutoHead: return 2;
    case AlignProcedureKind::AutoOverhead: return 1;
    case AlignProcedureKind::ManualHead:
    case AlignProcedureKind::ManualOverhead: return 0;
    }
    return 0;
}

QString AlignmentPatternRules::targetImagePath() const
{
    switch (kind) {
    case AlignProcedureKind::AutoHead: return QStringLiteral(":/res/graphics/alignment-headtags.png");
    case AlignProcedureKind::AutoOverhead: return QStringLiteral(":/res/graphics/alignment-tagtargets.png");
    case AlignProcedureKind::ManualHead:
    case AlignProcedureKind::ManualOverhead: return QStringLiteral(":/res/graphics/alignment-targets.png");
    }
    return QString();
}

double AlignmentPatternRules::defaultPatternSize() const
{
    switch (kind) {
    case AlignProcedureKind::AutoHead: return 60.0;
    case AlignProcedureKind::ManualHead: return 40.0;
    case AlignProcedureKind::AutoOverhead:
    case AlignProcedureKind::ManualOverhead: return 220.0;
    }
    return 0.0;
}

double AlignmentPatternRules::defaultPatternHeight() const
{
    return kind == AlignProcedureKind::ManualHead ? 30.0 : defaultPatternSize();
}

double AlignmentPatternRules::defaultTagSize() const
{
    switch (kind) {
    case AlignProcedureKind::AutoHead: return 4.0;
    case AlignProcedureKind::ManualHead: return 5.0;
    case AlignProcedureKind::AutoOverhead:
    case AlignProcedureKind::ManualOverhead: return 20.0;
    }
    return 0.0;
}

PatternGeometry AlignmentPatternRules::defaultPatternGeometry() const
{
    if (isHead()) {
        const double tag = defaultTagSize();
        return {patternSizeForTag(tag), patternSizeForTag(tag), tag};
    }
    const double width = defaultPatternSize();
    const double height = defaultPatternHeight();
    return {width, height, tagSizeForPattern(std::min(width, height))};
}

PatternGeometry AlignmentPatternRules::defaultPatternGeometry(float bedWidth, float bedHeight) const
{
    const PatternGeometry nominal = defaultPatternGeometry();
    if (!(bedWidth > 0.0f) || !(bedHeight > 0.0f))
        return nominal;
    // A head grid is sized by its tag; an overhead target grows with a bed
    // larger than it, so that it spans most of what the camera aligns.
    const double grows = isHead() ? 0.0 : kOverheadBedSpan;
    const double width = std::max(std::min(nominal.width, kBedShare * bedWidth), grows * bedWidth);
    const double height = std::max(std::min(nominal.height, kBedShare * bedHeight), grows * bedHeight);
    if (width == nominal.width && height == nominal.height)
        return nominal;
    // The tag follows the pattern, smaller or larger, as the nominal pair's.
    const double tag = tagSizeForPattern(std::min(width, height));
    PatternGeometry fitted{width, height, isHead() ? std::min(nominal.tag, tag) : tag};
    if (kind == AlignProcedureKind::AutoHead) // a square grid sized by its tag
        fitted.width = fitted.height = patternSizeForTag(fitted.tag);
    const PatternGeometry clamped = clampPatternGeometry(fitted, bedWidth, bedHeight);
    if (isHead())
        return clamped;
    return fitOverhead(clamped, kBedShare * bedWidth, kBedShare * bedHeight, bedWidth, bedHeight);
}

double AlignmentPatternRules::tagSizeForPattern(double size) const
{
    if (kind == AlignProcedureKind::ManualHead)
        return size / kManualHeadTagFactor;
    return size * defaultTagSize() / defaultPatternSize();
}

double AlignmentPatternRules::patternSizeForTag(double tag) const
{
    if (kind == AlignProcedureKind::ManualHead)
        return tag * kManualHeadTagFactor;
    return tag * defaultPatternSize() / defaultTagSize();
}

double AlignmentPatternRules::minTagSize() const
{
    return isHead() ? 2.0 : kOverheadMinTag;
}

double AlignmentPatternRules::maxTagSize(float bedWidth, float bedHeight) const
{
    const double smaller = std::min(double(bedWidth), double(bedHeight));
    return isHead() ? smaller * defaultTagSize() / defaultPatternSize() : smaller * kOverheadTagShare;
}

double AlignmentPatternRules::minPatternSize() const
{
    switch (kind) {
    case AlignProcedureKind::AutoHead: return 1.0;
    case AlignProcedureKind::ManualHead: return 20.0;
    case AlignProcedureKind::AutoOverhead:
    case AlignProcedureKind::ManualOverhead: return kOverheadMinPattern;
    }
    return 0.0;
}

double AlignmentPatternRules::minPatternSize(float bedWidth, float bedHeight) const
{
    if (isHead())
        return minPatternSize();
    return overheadLeast(std::min(double(bedWidth), double(bedHeight)), outlineShare() * kOverheadMinTag);
}

double AlignmentPatternRules::maxPatternSize(float bedWidth, float bedHeight) const
{
    const double larger = std::max(double(bedWidth), double(bedHeight));
    const double reach = outlineShare() * kOverheadMinTag;
    return isHead() ? larger : std::max(overheadLeast(larger, reach), larger - 2.0 * reach);
}

PatternGeometry AlignmentPatternRules::clampPatternGeometry(const PatternGeometry& geometry, float bedWidth,
                                                            float bedHeight) const
{
    PatternGeometry out = geometry;
    if (kind == AlignProcedureKind::AutoHead) {
        out.tag = clampUpperFirst(geometry.tag, minTagSize(), maxTagSize(bedWidth, bedHeight));
        out.width = out.height = patternSizeForTag(out.tag);
    } else if (kind == AlignProcedureKind::ManualHead) {
        const double most = maxPatternSize(bedWidth, bedHeight);
        out.width = clampUpperFirst(geometry.width, minPatternSize(), most);
        out.height = clampUpperFirst(geometry.height, minPatternSize(), most);
        out.tag = clampUpperFirst(geometry.tag, minTagSize(), maxTagSize(bedWidth, bedHeight));
    } else {
        out = fitOverhead(geometry, bedWidth, bedHeight, bedWidth, bedHeight);
    }
    return out;
}

double AlignmentPatternRules::drawnSpan(double side, double tag) const
{
    if (kind != AlignProcedureKind::AutoOverhead)
        return side;
    const double k = outlineShare();
    return std::max(side + 2.0 * k * tag, 2.0 * (kFarTagEdge + k) * tag - side);
}

double AlignmentPatternRules::outlineShare() const
{
    return outlined && kind == AlignProcedureKind::AutoOverhead ? tagOutlineReach : 0.0;
}

// Within the spans, whatever the bed's size; the overhead tag follows the
// fitted pattern, not the bed, unless the bed is too small for the drawing
// of the least tag. Per side of Z with tags b whose outlines reach k b, the
// drawing spans max(Z + 2 k b, 2 (2.5 + k) b - Z): it fits a span S only with
// b at most 2 S / (5 + 4 k).
PatternGeometry AlignmentPatternRules::fitOverhead(const PatternGeometry& asked, double spanWidth, double spanHeight,
                                                   float bedWidth, float bedHeight) const
{
    const auto tagFor = [&asked](double width, double height) {
        const double most = std::max(kOverheadMinTag, kOverheadTagShare * std::min(width, height));
        return clampUpperFirst(asked.tag, kOverheadMinTag, most);
    };
    const auto plainSide = [](double side, float bed) {
        const double least = overheadLeast(bed, 0.0);
        return clampUpperFirst(side, least, std::max(least, double(bed)));
    };
    const bool tags = kind == AlignProcedureKind::AutoOverhead;
    const double k = outlineShare();
    double tag = tagFor(plainSide(asked.width, bedWidth), plainSide(asked.height, bedHeight));
    for (const double span : {spanWidth, spanHeight})
        if (tags && span > 0.0)
            tag = std::min(tag, 2.0 * span / (2.0 * kFarTagEdge + 4.0 * k));
    const double reach = k * tag;
    const auto side = [&](double wanted, float bed, double span) {
        const double least = overheadLeast(bed, reach);
        const double crossing = tags && span > 0.0 ? 2.0 * (kFarTagEdge + k) * tag - span : 0.0;
        return clampUpperFirst(wanted, std::max(least, crossing), std::max(least, span - 2.0 * reach));
    };
    PatternGeometry out;
    out.width = side(asked.width, bedWidth, spanWidth);
    out.height = side(asked.height, bedHeight, spanHeight);
    out.tag = std::min(tag, tagFor(out.width, out.height));
    return out;
}
