#include "image/DitherMode.h"

#include "CorvaneVersion.h"

#include <QCoreApplication>

namespace {

struct DitherNames {
    const char* file;
    const char* display;
};

const DitherNames kNames[DitherModeCount] = {
    {"threshold", "Threshold"}, {"ordered", "Ordered"},     {"atkinson", "Atkinson"},
    {"dithered", "Dithered"},   {"stucki", "Stucki"},       {"jarvis", "Jarvis"},
    {"newsprint", "Newsprint"}, {"halftone", "Halftone"},   {"sketch", "Sketch"},
    {"grayscale", "Grayscale"}, {"3dslice", "3DSlice"},     {"dotmode", "Dot Mode"},
};

bool inRange(int mode)
{
    return mode >= 0 && mode < DitherModeCount;
}

} // namespace

QString ditherModeFileName(int mode)
{
    return ditherModeFileNameView(mode);
}

QLatin1StringView ditherModeFileNameView(int mode)
{
    return inRange(mode) ? QLatin1StringView(kNames[mode].file) : QLatin1StringView();
}

bool ditherModeFromFileName(const QString& name, int& mode)
{
    for (int m = 0; m < DitherModeCount; ++m) {
        if (name == QLatin1StringView(kNames[m].file)) {
            mode = m;
            return true;
        }
    }
    return false;
}

QString ditherModeName(int mode)
{
    return inRange(mode) ? QString::fromLatin1(kNames[mode].display) : QString();
}

int ditherModeFromName(const QString& name)
{
    for (int m = 0; m < DitherModeCount; ++m) {
        if (name == QLatin1StringView(kNames[m].display))
            return m;
    }
    return Dither_Threshold;
}

QString ditherModeHelpText(int mode)
{
    switch (mode) {
    case Dither_Threshold:
        return QCoreApplication::translate(
                   "QObject", "Threshold: simple black/white - use for outlines,\nor images dithered outside of %1.")
            .arg(QStringLiteral(CORVANE_PRODUCT_NAME));
    case Dither_Ordered:
        return QCoreApplication::translate(
            "QObject", "Ordered: Good for cartoon or simple, unshaded\nimages. Good shading, but visibly patterned.",
            "ordered, as in regular / patterned");
    case Dither_Atkinson:
        return QCoreApplication::translate(
            "QObject", "Atkinson: A good 'in-between' mode for solid-color\n or smooth shaded images.");
    case Dither_Dithered:
        return QCoreApplication::translate(
            "QObject", "Dithered: Floyd-Steinberg diffusion dithering.\nGood choice for smooth shaded or photo images.");
    case Dither_Stucki:
        return QCoreApplication::translate(
            "QObject",
            "Stucki: High quality dithering. Slightly faster than Jarvis\na good choice for smooth shaded or photo images.");
    case Dither_Jarvis:
        return QCoreApplication::translate(
            "QObject", "Jarvis: High quality dithering. Usually the best\nchoice for smooth shaded or photo images.");
    case Dither_Newsprint:
        return QCoreApplication::translate("QObject",
                                           "Newsprint: Emulates newspaper halftone. Good shading, but visibly\npatterned. "
                                           "Good for higher DPI settings, or Smoothie controllers.");
    case Dither_Halftone:
        return QCoreApplication::translate(
            "QObject", "Halftone: Good quality shading for high DPI.\nLike newsprint but with variable cell size.");
    case Dither_Sketch:
        return QCoreApplication::translate(
            "QObject", "Sketch: Useful for line drawings or handwriting - tries to detect edges.");
    case Dither_Grayscale:
        return QCoreApplication::translate("QObject",
                                           "With a CO2 laser, this is variable depth (3D), not shading.\nWith a diode "
                                           "this can give great shading, but is harder to use than dithering.");
    case Dither_3DSlice:
        return QCoreApplication::translate("QObject", "Used for deep engraving with a grayscale 3D Relief image");
    case Dither_DotMode:
        return QCoreApplication::translate(
            "QObject",
            "Pause and fire the laser at constant power, but varying the time.\nSimilar to grayscale, slower, but "
            "excellent results.");
    default:
        return QString();
    }
}
