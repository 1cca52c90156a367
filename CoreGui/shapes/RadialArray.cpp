#include "shapes/RadialArray.h"

#include "shapes/ArrayParams.h"
#include "shapes/Shape.h"
#include "shapes/ShapeDuplicator.h"
#include "shapes/ShapeLinkTarget.h"

#include <cmath>

namespace {

Point2 boundsCentre(Shape* s)
{
    const Rect2 b = s->Bounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
}

} // namespace

RadialArray::~RadialArray()
{
    clearCopies();
}

void RadialArray::clearCopies()
{
    for (Shape* copy : std::as_const(copies)) {
        if (document)
            document->unlinkShapeTree(copy);
        delete copy;
    }
    copies.clear();
}

void RadialArray::generate()
{
    bool mirrorX, mirrorY;
    currentDeviceMirror(mirrorX, mirrorY);
    generate(mirrorX, mirrorY);
}

void RadialArray::generate(bool deviceMirrorX, bool deviceMirrorY)
{
    clearCopies();
    if (count <= 0)
        return; // no step to take (and no division by zero)
    const float step = (endAngle - startAngle) / float(count);
    QList<Shape*> copied = sources;
    Point2 c = centre;
    if (centreOnLastSource && copied.size() > 1)
        c = boundsCentre(copied.takeLast());
    const bool fullCircle = std::fmod(endAngle - startAngle, 360.0f) == 0.0f;
    const Point2 g = copied.isEmpty() ? Point2() : boundsCentre(copied.last());
    const float sense = deviceMirrorX == deviceMirrorY ? 1.0f : -1.0f;
    const int last = fullCircle ? count - 1 : count;

    ShapeDuplicator duplicator;
    duplicator.document = document;
    for (int i = 1; i <= last; ++i) {
        const float angle = float((step * i + startAngle) * M_PI / 180.0) * sense;
        QList<Shape*> list = copied;
        duplicator.duplicate(list, incrementSerials ? i * serialStep : 0);
        duplicator.relinkAttachments();
        XForm turn; // (g - centre) turned by angle, in the transform's sense
        turn.rotate(angle);
        const Point2 arm = turn.map(g - c);
        for (Shape* copy : std::as_const(duplicator.copies)) {
            XForm xf = copy->transform;
            if (rotateCopies && !followsItsPath(copy)) {
                xf.translate(-g);
                xf.rotate(angle);
                xf.translate(g);
            }
            xf.translate(c - g);
            xf.translate(arm);
            copy->SetTransform(xf);
            copies.append(copy);
        }
        duplicator.copies.clear(); // handed over to this record
    }
}
