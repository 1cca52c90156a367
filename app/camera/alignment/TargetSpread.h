#pragma once

#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

// Whether the tags an alignment matched are spread over its target and over
// the picture: a perspective fitted to tags on one side of the target tilts
// freely about that side, so the mapping is out by millimetres over the rest
// of the target and further over the bed; one fitted to a small target (a
// corner of the bed) is out across the rest of the picture the same way.
// Every quarter of the target must hold a matched tag (tags on the target's
// middle lines count for no quarter), and the box round the matched tags'
// corners must span a share of the picture's width and height, or of the
// bed's (a bed seen small in the picture): below fairShare the procedure
// warns, below leastShare Next waits.
class TargetSpread
{
public:
    static constexpr double leastShare = 0.2;
    // 30 %: a target spanning 36 % of a 600 x 400 bed aligns it within 0.6 mm,
    // one spanning 27 % of an 800 x 500 bed is out by 1.9 mm at its edges.
    static constexpr double fairShare = 0.3;

    // The matched tags' centres and those of all the target's tags, in the
    // target's millimetres.
    TargetSpread(const QList<QPointF>& matched, const QList<QPointF>& targetTags);
    // Measures where the matched tags' corners lie in a picture of that size,
    // and on a bed of that size (the target's millimetres are the bed's).
    void measurePicture(const QList<QPointF>& matchedCorners, QSize picture);
    void measureBed(const QList<QPointF>& matchedCornersMm, QSizeF bed);

    int quartersCovered() const { return covered; }
    // The smaller of the shares of the width and the height that the matched
    // corners span, in the picture and on the bed; -1 until measured.
    double pictureShare() const { return pictureSpan; }
    double bedShare() const { return bedSpan; }
    // The larger of the two: either spread pins the mapping down where it
    // is used. 1 when neither was measured.
    double share() const;
    bool enough() const { return covered == 4 && share() >= leastShare; }
    // Why Next waits, for the procedure's information line; empty when enough.
    QString reason() const;
    // Why the alignment will be less exact, though Next is offered; empty when it will not.
    QString warning() const;
    // "n Tags Detected", with the reason below once the count would do.
    static QString tagsDetectedText(int tags, const TargetSpread& spread);

private:
    QString spanText() const;

    int covered = 0;
    double pictureSpan = -1.0;
    double bedSpan = -1.0;
};
