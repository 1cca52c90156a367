#include "window/InterfaceSizes.h"

#include "prefs/Preferences.h"

#include <QtGlobal>

#include <array>

namespace {
constexpr std::array<int, 7> toolBarSizes = {12, 18, 24, 32, 40, 52, 64};
constexpr std::array<int, 7> jogSizes = {12, 14, 18, 24, 28, 32, 40};
// High-DPI sizes are offsets from the default step's entry.
constexpr int defaultStep = 2;
// Above this a normal-mode font size is taken as it stands.
constexpr float systemFontThreshold = 7.0f;

// The shortest decimal form: 9, 9.5.
QString pixels(float value)
{
    return QString::number(double(value), 'g', 6);
}
} // namespace

int clampIconStep(int step, bool highDpi)
{
    if (highDpi)
        return qBound(Preferences::toolIconSizeMin, step, Preferences::toolIconSizeMax);
    return qBound(0, step, int(toolBarSizes.size()) - 1);
}

int toolBarIconSize(int step, bool highDpi)
{
    const int clamped = clampIconStep(step, highDpi);
    return highDpi ? toolBarSizes[defaultStep] + clamped : toolBarSizes[size_t(clamped)];
}

int jogIconSize(int step, bool highDpi)
{
    const int clamped = clampIconStep(step, highDpi);
    return highDpi ? jogSizes[defaultStep] + clamped : jogSizes[size_t(clamped)];
}

DisplayFontSizes displayFontSizes(float size, float systemPixelSize, bool highDpi)
{
    const float offset = highDpi ? qBound(float(Preferences::displayFontOffsetMin), size,
                                          float(Preferences::displayFontOffsetMax))
                                 : 0.0f;
    DisplayFontSizes sizes;
    sizes.widget = (size > systemFontThreshold && !highDpi) ? size : systemPixelSize + offset;
    sizes.menu = sizes.widget + 1.0f;
    return sizes;
}

QString displayFontRule(const DisplayFontSizes& sizes)
{
    return QStringLiteral("QWidget { font-size: %1px; }\nQStatusBar { font-size: %1px; }\nQMenu { font-size: %2px; }")
        .arg(pixels(sizes.widget), pixels(sizes.menu));
}
