#include "targets/PatternFeatures.h"

FeatureMap fiducialFeatures(const AlignmentPattern& pattern, bool withTags)
{
    const PatternFrame frame(pattern);
    FeatureMap map;
    setFeaturePoint(map, frame.centre, workspaceCentreFeature);
    for (int k = 0; k < 4; ++k) {
        const QPointF at = frame.fiducial(k);
        addFiducialMarker(map, at, k + 1);
        if (!withTags)
            continue;
        addTagCornersFeature(map, at + frame.firstTagOffset(k), float(frame.b), fiducialFirstTagId + 2 * k);
        addTagCornersFeature(map, at + frame.secondTagOffset(k), float(frame.b), fiducialFirstTagId + 2 * k + 1);
    }
    return map;
}

FeatureMap headTagFeatures(const AlignmentPattern& pattern)
{
    const PatternFrame frame(pattern);
    FeatureMap map;
    setFeaturePoint(map, frame.centre, workspaceCentreFeature);
    for (int i = 0; i < headGridCells; ++i)
        if (i != headGridCentreCell)
            addTagCornersFeature(map, frame.centre + frame.gridCell(i), float(frame.b), headGridFirstId + i);
    return map;
}

FeatureMap patternFeatures(const std::shared_ptr<const AlignmentPattern>& pattern)
{
    if (!pattern)
        return {};
    switch (pattern->kind) {
    case AlignmentPattern::CornerFiducials:
        return fiducialFeatures(*pattern, false);
    case AlignmentPattern::CornerFiducialsWithTags:
        return fiducialFeatures(*pattern, true);
    case AlignmentPattern::HeadTagGrid:
        return headTagFeatures(*pattern);
    case AlignmentPattern::RingsAndGrid: {
        FeatureMap map;
        setFeaturePoint(map, PatternFrame(*pattern).centre, workspaceCentreFeature);
        return map;
    }
    default:
        return {};
    }
}
