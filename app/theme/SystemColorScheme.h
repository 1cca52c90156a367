#pragma once

#include <QGuiApplication>
#include <QPalette>

// Whether the system's colours are dark: the window colour is dark (lightness
// below 128) and darker than the window text. The toolkit we build on has no
// colour-scheme query, so the palette the platform gave the application is the
// answer; ask before a theme replaces it. The offscreen platform and plain X
// servers give a light palette.
bool systemColorSchemeDark(const QPalette& palette = QGuiApplication::palette());
