#include "job/PrintAndCutTargets.h"

#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "geometry/XForm.h"
#include "laser/framework/Protocol.h"
#include "shapes/Shape.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

Point2 centreOf(const Rect2& r)
{
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Reads the head position less the process offset; false when the driver gives none.
bool readHead(Protocol* driver, const UserDevice* device, Point2& actual)
{
    if (!driver || !driver->GetPositionXY(&actual.x, &actual.y))
        return false;
    if (device && device->EnableProcessOffset) {
        actual.x -= device->ProcessOffsetX;
        actual.y -= device->ProcessOffsetY;
    }
    return true;
}

// The second pair stays valid only while both pairs lie far enough apart.
void checkSeparation(PrintAndCutTargets& t)
{
    const float targetDistance = (t.target1 - t.target2).length();
    const float actualDistance = (t.actual1 - t.actual2).length();
    if (debugLogFlag())
        qDebug() << "target dist:" << targetDistance << "actual dist:" << actualDistance;
    const bool apart =
        targetDistance >= PrintAndCutTargets::minimumSeparation && actualDistance >= PrintAndCutTargets::minimumSeparation;
    if (!apart && debugLogFlag())
        qDebug(" -- Not enough separation - aborted");
    t.valid2 = apart;
}

void logPair(const char* which, const Point2& target, const Point2& actual, bool valid)
{
    if (!debugLogFlag())
        return;
    const QString name = QLatin1String(which);
    qDebug().noquote() << name + QStringLiteral(" Target:") << target.x << target.y;
    qDebug().noquote() << name + QStringLiteral(" Actual:") << actual.x << actual.y;
    qDebug().noquote() << name + QStringLiteral(" Valid:") << valid;
}

void drawCircle(QPainter& painter, const QTransform& view, const Point2& target, const Rect2& bounds,
                const QColor& colour)
{
    const XForm narrowed(view);
    std::array<Point2, 4> corners;
    bounds.corners(corners);
    Rect2 mapped(narrowed.map(corners[0]));
    for (const Point2& c : corners)
        mapped.include(narrowed.map(c));
    const qreal radius = std::max(mapped.w, mapped.h) / 2.0;
    QPen pen = painter.pen();
    pen.setColor(colour);
    painter.setPen(pen);
    painter.drawEllipse(view.map(QPointF(target.x, target.y)), radius, radius);
}

} // namespace

void PrintAndCutTargets::reset()
{
    shape1 = shape2 = nullptr;
    bounds1 = bounds2 = Rect2();
    target1 = target2 = actual1 = actual2 = Point2();
    valid1 = valid2 = false;
    alignScaled = alignUnscaled = false;
}

bool setPrintAndCutTarget(PrintAndCutTargets& t, Shape* shape, Protocol* driver, const UserDevice* device)
{
    t.shape1 = shape;
    t.bounds1 = shape->Bounds();
    t.target1 = centreOf(t.bounds1);
    t.valid1 = readHead(driver, device, t.actual1);
    // A second pair recorded before must still lie far enough from this one.
    const bool read = t.valid1;
    if (t.valid1 && t.valid2)
        checkSeparation(t);
    logPair("1st", t.target1, t.actual1, t.valid1);
    return read;
}

bool setSecondPrintAndCutTarget(PrintAndCutTargets& t, Shape* shape, Protocol* driver, const UserDevice* device)
{
    t.shape2 = shape;
    t.bounds2 = shape->Bounds();
    t.target2 = centreOf(t.bounds2);
    const bool read = readHead(driver, device, t.actual2);
    t.valid2 = read;
    if (read)
        checkSeparation(t);
    logPair("2nd", t.target2, t.actual2, t.valid2);
    return read;
}

void validatePrintAndCutTargets(PrintAndCutTargets& t, const ProjectDocument* document, PrintAndCutTargetView& view)
{
    const bool wasValid1 = t.valid1;
    const bool wasValid2 = t.valid2;
    const auto holds = [document](const Shape* shape) { return document && shape && document->ContainsShape(shape); };
    if (t.valid1)
        t.valid1 = holds(t.shape1);
    if (t.valid2)
        t.valid2 = t.valid1 && holds(t.shape2);
    if (t.valid1 && t.valid2) {
        if (centreOf(t.shape1->Bounds()) != t.target1)
            t.valid1 = t.valid2 = false;
        else
            t.valid2 = centreOf(t.shape2->Bounds()) == t.target2;
    }
    view.showValid(t.valid1, t.valid2);
    if ((wasValid1 && !t.valid1) || (wasValid2 && !t.valid2)) {
        if (debugLogFlag())
            qDebug("validate reset");
        t.valid1 = t.valid2 = false;
        view.resetCommand();
    }
}

void drawTargetOverlay(const PrintAndCutTargets& t, QPainter& painter, const QTransform& view)
{
    if (!t.valid1 && !t.valid2)
        return;
    painter.setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    painter.setPen(QPen(QBrush(Qt::black), 5));
    if (t.valid1)
        drawCircle(painter, view, t.target1, t.bounds1, Qt::red);
    if (t.valid2)
        drawCircle(painter, view, t.target2, t.bounds2, Qt::blue);
    if (!t.valid1 || !t.valid2)
        return;
    for (const auto& [flag, colour] : {std::pair{t.alignScaled, Qt::green}, std::pair{t.alignUnscaled, Qt::cyan}}) {
        if (!flag)
            continue;
        drawCircle(painter, view, t.target1, t.bounds1, colour);
        drawCircle(painter, view, t.target2, t.bounds2, colour);
    }
}
