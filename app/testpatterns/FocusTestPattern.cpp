#include "testpatterns/FocusTestPattern.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "geometry/XForm.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/ShxFont.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <numbers>

namespace {

constexpr float focusLineSpacing = 3.0f;
constexpr float halfLineLength = 10.0f;
constexpr float labelGap = 0.75f;   // beside the line
constexpr float labelReach = 10.5f; // from the row's middle
constexpr float perforation = 0.1f; // mm burnt, mm skipped

// The Z offset of line i: minus its height.
float zOffsetOf(const FocusTestInput& in, int i)
{
    const float step = (in.endZ - in.startZ) / float(in.steps);
    return -(float(i) * step + in.startZ);
}

PathShape* verticalLine(float x, float yFrom, float yTo)
{
    auto* line = new PathShape;
    line->verts.append(PathVert(Point2(x, yFrom)));
    line->verts.append(PathVert(Point2(x, yTo)));
    line->prims.append(PathPrim(PathPrim::Line, 0, 1));
    return line;
}

// Where the label of the line at x starts, and its alignment: the mirrored
// axes decide which end of the line and which side of the text.
TextShape* labelFor(const FocusTestInput& in, float x, float cy, const TextFont& font, float height,
                    const QString& text)
{
    auto* label = new TextShape;
    label->font = font;
    label->height = height;
    label->alignV = 1;
    label->bold = false;
    label->italic = false;
    label->SetText(text);
    Point2 at;
    if (in.mirrorY) {
        at = Point2(x - labelGap, cy + labelReach);
        label->alignH = in.mirrorX ? 0 : 2;
    } else {
        at = Point2(x + labelGap, cy - labelReach);
        label->alignH = in.mirrorX ? 2 : 0;
    }
    XForm xf;
    xf.setRotation(std::numbers::pi_v<float> / 2.0f);
    xf.setTranslation(at);
    label->SetTransform(xf);
    return label;
}

} // namespace

TextFont focusLabelFont(const QString& fallbackFamily, float& baseHeight)
{
    QFile file(QString::fromLatin1(FocusTestPattern::fontResource));
    ShxFont glyphs;
    if (file.open(QIODevice::ReadOnly) && glyphs.load(file.readAll()) && glyphs.capHeight > 0.0f) {
        baseHeight = 2.5f;
        return TextFont::shxFont(QStringLiteral("SingleLine"), glyphs);
    }
    baseHeight = 3.0f;
    return FontRegistry::instance().findFont(fallbackFamily);
}

QStringList FocusTestPattern::labelTexts(const FocusTestInput& in)
{
    const QLocale locale;
    const int decimals = in.metricLabels ? 1 : 2;
    const float fraction = in.metricLabels ? -10.0f : -100.0f;
    QStringList texts;
    float shownWhole = -5000.0f;
    for (int i = 0; i <= in.steps; ++i) {
        const float z = zOffsetOf(in, i) * in.distanceFactor; // the negated height as shown
        const float whole = std::trunc(z);
        if (whole != shownWhole) {
            // + 0.0 writes a height of zero without a sign.
            texts << locale.toString(double(-z) + 0.0, 'f', decimals);
            shownWhole = whole;
        } else {
            const int digits = int(std::lround((z - shownWhole) * fraction));
            texts << locale.decimalPoint()
                         + (in.metricLabels ? QString::number(digits) : QString::asprintf("%02d", digits));
        }
    }
    return texts;
}

Rect2 FocusTestPattern::buildFocusTest(const FocusTestInput& in)
{
    pattern.clearShapes();
    if (in.steps < 0)
        return Rect2();
    const int n = in.steps;
    const float x0 = -1.5f * float(n);
    const float cx = in.workArea.x / 2.0f;
    const float cy = in.workArea.y / 2.0f;
    float baseHeight = 0.0f;
    const TextFont font = focusLabelFont(in.fallbackFamily, baseHeight);
    const float textHeight = in.metricLabels ? baseHeight * 0.7f : baseHeight;
    const QStringList texts = labelTexts(in);
    for (int i = 0; i <= n; ++i) {
        CutSetting* line = pattern.addSetting(CutType_Cut, i, i);
        SubLayer& params = line->Params();
        params.minPower = in.minPower;
        params.maxPower = in.maxPower;
        params.speed = in.speed;
        params.zOffset = zOffsetOf(in, i);
        CutSetting* labelSetting = line;
        if (in.highPower) {
            labelSetting = pattern.addCopy(*line, n + i + 1, n + i + 1);
            SubLayer& perforated = labelSetting->Params();
            perforated.perforate = true;
            perforated.perfLen = perforation;
            perforated.perfSkip = perforation;
        }
        const float x = float(i) * focusLineSpacing + x0 + cx;
        pattern.addShape(verticalLine(x, cy - halfLineLength, cy + halfLineLength), line);
        pattern.addShape(labelFor(in, x, cy, font, textHeight, texts.at(i)), labelSetting);
    }
    return pattern.bounds();
}
