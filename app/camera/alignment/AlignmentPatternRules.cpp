#include "camera/alignment/AlignmentPatternRules.h"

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

// The least side of an overhead pattern on a bed side: 66.7 mm, or 90 % of
// a bed side too short for that (a larger pattern would stick out).
double overheadLeast(double bedSide)
{
    return bedSide > 0.0 ? std::min(kOverheadMinPattern, kBedShare * bedSide) : kOverheadMinPattern;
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
    return clampPatternGeometry(fitted, bedWidth, bedHeight);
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
    return overheadLeast(std::min(double(bedWidth), double(bedHeight)));
}

double AlignmentPatternRules::maxPatternSize(float bedWidth, float bedHeight) const
{
    const double larger = std::max(double(bedWidth), double(bedHeight));
    return isHead() ? larger : std::max(overheadLeast(larger), larger);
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
        // Within the bed, whatever its size; the overhead tag follows the
        // clamped pattern, not the bed.
        const auto side = [](double asked, float bed) {
            const double least = overheadLeast(bed);
            return clampUpperFirst(asked, least, std::max(least, double(bed)));
        };
        out.width = side(geometry.width, bedWidth);
        out.height = side(geometry.height, bedHeight);
        const double tagMost = std::max(kOverheadMinTag, kOverheadTagShare * std::min(out.width, out.height));
        out.tag = clampUpperFirst(geometry.tag, kOverheadMinTag, tagMost);
    }
    return out;
}
