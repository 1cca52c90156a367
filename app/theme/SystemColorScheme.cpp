#include "theme/SystemColorScheme.h"

namespace {
constexpr int darkLightnessLimit = 128;
}

bool systemColorSchemeDark(const QPalette& palette)
{
    const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
    const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
    return window < darkLightnessLimit && window < text;
}
