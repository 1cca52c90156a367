#pragma once

#include <QString>

// The four alignment procedures: head or overhead camera, tags found
// automatically or markers clicked by hand.
enum class AlignProcedureKind { AutoHead, ManualHead, AutoOverhead, ManualOverhead };

// Width, height and tag size of a target pattern, in millimetres.
struct PatternGeometry {
    double width = 0.0;
    double height = 0.0;
    double tag = 0.0;
};

// How one procedure kind sizes its target: defaults, the tag and pattern
// that belong together, and the limits on a bed of a given size (mm). Every
// clamp tests the upper bound first, so a bound below the lower one wins.
class AlignmentPatternRules
{
public:
    explicit AlignmentPatternRules(AlignProcedureKind kind) : kind(kind) {}

    // Tags burned with a square outline, which reaches a quarter of a tag
    // beyond the tag: every rule on a bed counts it (a head grid's outlines
    // stay inside its square).
    void setOutlinedTags(bool on) { outlined = on; }
    bool outlinedTags() const { return outlined; }

    // The layout type the target is stored under: 2 head tag grid,
    // 1 overhead tags, 0 manual markers.
    int modeCode() const;
    QString targetImagePath() const;

    double defaultPatternSize() const;
    double defaultPatternHeight() const;
    double defaultTagSize() const;
    PatternGeometry defaultPatternGeometry() const;
    // The default shrunk to fit the bed with a margin (its drawing at most
    // 90 % of each side, as "Fit Entire Bed"), the tag following the smaller side: a
    // target that does not fit would be burned cut short at the edge. An
    // overhead target grows with a larger bed to 70 % of each side, its tag
    // with it: tags over a small part of the bed align the rest of it less
    // exactly (TargetSpread).
    PatternGeometry defaultPatternGeometry(float bedWidth, float bedHeight) const;
    double tagSizeForPattern(double size) const;
    double patternSizeForTag(double tag) const;

    double minTagSize() const;
    double maxTagSize(float bedWidth, float bedHeight) const;
    double minPatternSize() const;
    // The least pattern a bed takes: the kind's least, or for an overhead
    // target on a bed too small for it, 90 % of the bed's smaller side.
    double minPatternSize(float bedWidth, float bedHeight) const;
    double maxPatternSize(float bedWidth, float bedHeight) const;
    // How much of a bed side the target's drawing spans along a pattern
    // side: an overhead tag target's reaches past its corners with outlines,
    // and past the side when the corners' tags pass each other.
    double drawnSpan(double side, double tag) const;
    // Within the bed: for an overhead target its whole drawing, tags and
    // their outlines included.
    PatternGeometry clampPatternGeometry(const PatternGeometry& geometry, float bedWidth, float bedHeight) const;

private:
    // The outline's reach beyond a tag, in tag sizes: 0 without outlines.
    double outlineShare() const;
    // The overhead target fitted so that its drawing spans at most spanWidth
    // x spanHeight of a bed of that size.
    PatternGeometry fitOverhead(const PatternGeometry& asked, double spanWidth, double spanHeight, float bedWidth,
                                float bedHeight) const;

    bool isHead() const { return kind == AlignProcedureKind::AutoHead || kind == AlignProcedureKind::ManualHead; }

    AlignProcedureKind kind;
    bool outlined = false;
};
