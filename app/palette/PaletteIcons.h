#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The icons of one layer palette entry: the square icon of the palette button
// (a filled square with a margin; the Active mode filled edge to edge) and the
// wide icon of the cut-setting editors' layer lists (the square centred on a
// bar of the colour; the Selected mode with a transparent frame cut in).
struct PaletteLayerIcons {
    QIcon square;
    QIcon wide;
};

// "00" to "29" for the layers, "T1" and "T2" for the tool layers 30 and 31.
QString paletteLabel(int index);
// White on dark colours (0.3 R + 0.6 G + 0.1 B at most 0.51), else black.
QColor paletteLabelColor(const QColor& color);
// size: the icon's side in device pixels; showLabel: the preference
// ShowPaletteLabels.
PaletteLayerIcons paletteLayerIcons(const QColor& color, int index, int size, bool showLabel);
