#pragma once

#include <QList>
#include <QPointF>
#include <QString>

// Whether the tags an alignment matched are spread over its target: a
// perspective fitted to tags on one side of the target tilts freely about
// that side, so the mapping is out by millimetres over the rest of the
// target and further over the bed. Every quarter of the target must hold a
// matched tag; tags on the target's middle lines count for no quarter.
class TargetSpread
{
public:
    // The matched tags' centres and those of all the target's tags, in the
    // target's millimetres.
    TargetSpread(const QList<QPointF>& matched, const QList<QPointF>& targetTags);

    int quartersCovered() const { return covered; }
    bool enough() const { return covered == 4; }
    // Why Next waits, for the procedure's information line; empty when enough.
    QString reason() const;
    // "n Tags Detected", with the reason below once the count would do.
    static QString tagsDetectedText(int tags, const TargetSpread& spread);

private:
    int covered = 0;
};
