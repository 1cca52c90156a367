#include "runtools/GalvoGuidePicture.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace GalvoGuidePicture {

namespace {

struct Arrow {
    QPointF from;
    QPointF to;
};

// Where the distances are measured on the 479-pixel guide: page 3 to the
// vertical centre line (the halves of the top edge, the middle row and the
// bottom edge), page 4 to the horizontal one (the upper and lower halves of
// the left side, the centre line and the right side).
constexpr Arrow horizontalArrows[6] = {
    {{234, 35}, {39, 35}},   {{439, 35}, {244, 35}},   {{234, 239}, {39, 239}},
    {{439, 239}, {244, 239}}, {{234, 444}, {39, 444}}, {{444, 444}, {244, 444}},
};
constexpr Arrow verticalArrows[6] = {
    {{34, 234}, {34, 44}},   {{239, 234}, {239, 44}},   {{444, 234}, {444, 44}},
    {{34, 434}, {34, 244}}, {{239, 434}, {239, 244}}, {{444, 434}, {444, 244}},
};

const QColor arrowColour(128, 0, 0);

} // namespace

QPixmap orientPixmap(const QPixmap& picture, bool swap, bool horizontalMirror, bool verticalMirror)
{
    QTransform transform;
    if (swap) {
        transform.rotate(-90);
        transform.scale(1, -1);
    }
    transform.scale(horizontalMirror ? -1 : 1, verticalMirror ? -1 : 1);
    return picture.transformed(transform);
}

QPixmap oriented(const QPixmap& picture, int orientation)
{
    return orientPixmap(picture, orientation & Swap, orientation & HorizontalMirror, orientation & VerticalMirror);
}

void drawGuideArrow(QPainter& painter, const QPointF& from, const QPointF& to, int number)
{
    const QPointF d = from - to;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0.0)
        return;
    const QPointF u = d / length;
    const QPointF v(u.y(), -u.x());
    painter.setPen(QPen(arrowColour, 2));
    painter.drawLine(from, to);
    painter.drawLine(to, to + 8 * (u + v));
    painter.drawLine(to, to + 8 * (u - v));
    painter.drawLine(from, from - 8 * (u - v));
    painter.drawLine(from, from - 8 * (u + v));
    painter.setPen(QPen(arrowColour));
    painter.drawText((from + to) / 2 + 4 * v, QString::number(number));
}

QPixmap guide(Guide which, int orientation)
{
    QPixmap picture = oriented(QPixmap(QStringLiteral(":/res/graphics/CalibrationGuide.png")), orientation);
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const Arrow* arrows = which == Guide::Horizontal ? horizontalArrows : verticalArrows;
    for (int k = 0; k < 6; ++k)
        drawGuideArrow(painter, arrows[k].from, arrows[k].to, k + 1);
    return picture;
}

} // namespace GalvoGuidePicture
