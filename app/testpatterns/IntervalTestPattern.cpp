#include "testpatterns/IntervalTestPattern.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "geometry/XForm.h"
#include "image/DitherMode.h"
#include "shapes/BitmapShape.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"

#include <QImage>

#include <numbers>

namespace {

constexpr float labelHeightOfSize = 0.6f;
constexpr float ditherMmPerInch = 25.4f;

Shape* plainSquare(const Point2& centre, float size)
{
    auto* square = new RectShape;
    square->SetSize(Point2(size / 2.0f, size / 2.0f));
    square->SetTransform(XForm(centre));
    return square;
}

Shape* rampSquare(const Point2& centre, float size)
{
    auto* image = new BitmapShape;
    image->halfWidth = size / 2.0f;
    image->halfHeight = size / 2.0f;
    image->SetImage(QImage(QString::fromLatin1(IntervalTestPattern::rampResource)), false, false);
    image->SetTransform(XForm(centre));
    return image;
}

Shape* intervalLabel(const IntervalTestInput& in, float interval, const Point2& centre, const TextFont& font)
{
    auto* label = new TextShape;
    label->font = font;
    label->height = labelHeightOfSize * in.size;
    label->alignH = 1;
    label->alignV = 1;
    label->bold = false;
    label->italic = false;
    const double shown = double(interval) * double(in.distanceFactor);
    label->SetText(QString::asprintf(in.metricLabels ? "%1.2f" : "%1.4f", shown));
    // A quarter turn about the origin, then into the gap left of the square.
    XForm xf;
    xf.setRotation(std::numbers::pi_v<float> / 2.0f);
    xf.setTranslation(Point2(centre.x - in.size, centre.y));
    label->SetTransform(xf);
    return label;
}

} // namespace

Point2 IntervalTestPattern::squareCentre(const IntervalTestInput& in, int i)
{
    const int rows = (in.steps + columns - 1) / columns;
    const float s = in.size;
    const float x0 = in.workArea.x / 2.0f - float(columns) * s;
    const float y0 = in.workArea.y / 2.0f - float(rows) * s;
    return Point2(x0 + s + float(i % columns) * 2.0f * s, y0 + float(i / columns) * 2.0f * s);
}

Rect2 IntervalTestPattern::buildIntervalTest(const IntervalTestInput& in)
{
    pattern.clearShapes();
    const TextFont font = FontRegistry::instance().findFont(in.labelFamily);
    int priority = 0;
    for (int i = 0; i < in.steps; ++i) {
        const float interval = steppedValue(in.minInterval, in.maxInterval, i, in.steps - 1);
        CutSetting* fill = pattern.addSetting(CutType_Scan, i, priority++);
        SubLayer& params = fill->Params();
        params.scanOpt = ScanOptimisation::MergeAll;
        params.minPower = in.power;
        params.maxPower = in.power;
        params.speed = in.speed;
        params.interval = interval;
        const Point2 centre = squareCentre(in, i);
        if (in.dither) {
            CutSetting* image = pattern.addSetting(CutType_Image, i, priority++);
            SubLayer& imaging = image->Params();
            imaging.minPower = in.power;
            imaging.maxPower = in.power;
            imaging.speed = in.speed;
            imaging.interval = interval;
            image->ditherMode = Dither_Ordered;
            image->dpi = ditherMmPerInch / interval;
            pattern.addShape(rampSquare(centre, in.size), image);
        } else {
            pattern.addShape(plainSquare(centre, in.size), fill);
        }
        pattern.addShape(intervalLabel(in, interval, centre, font), fill);
    }
    return pattern.bounds();
}
