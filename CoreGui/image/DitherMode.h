#pragma once

#include <QString>

// Dither modes of an image layer (CutSetting::ditherMode), 0 to 11. Files use
// lower-case names ("3dslice"); users and image presets see display names
// ("3DSlice"). The two vocabularies are distinct.
enum DitherMode : int {
    Dither_Threshold = 0,
    Dither_Ordered,
    Dither_Atkinson,
    Dither_Dithered,
    Dither_Stucki,
    Dither_Jarvis,
    Dither_Newsprint,
    Dither_Halftone,
    Dither_Sketch,
    Dither_Grayscale,
    Dither_3DSlice,
    Dither_DotMode,
    DitherModeCount
};

// File name of a mode; empty outside 0 to 11.
QString ditherModeFileName(int mode);
// The same name as a view of the name table, for writers that copy it.
QLatin1StringView ditherModeFileNameView(int mode);
// The mode with that file name; false (mode unchanged) for any other text.
bool ditherModeFromFileName(const QString& name, int& mode);

// Display name of a mode (not translated); empty outside 0 to 11.
QString ditherModeName(int mode);
// The mode whose display name equals the text exactly; any other text gives 0.
int ditherModeFromName(const QString& name);
// Translated help text of a mode; empty outside 0 to 11.
QString ditherModeHelpText(int mode);
