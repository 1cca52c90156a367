#pragma once

#include <QString>

// The sizes the preferences give the window's interface: tool icons by a
// step of the icon size preference, and the widget and menu font sizes by
// the display font preference. In normal mode the step indexes a table; in
// high-DPI mode it is an offset from the table's default entry, so the
// toolkit's own scaling stays the base.

// The step within its limits: 0 to 6 normally, -5 to 5 in high-DPI mode.
int clampIconStep(int step, bool highDpi);
// Square icon side of the tool bars and the tool family buttons.
int toolBarIconSize(int step, bool highDpi);
// Square icon side of the Move panel's jog buttons.
int jogIconSize(int step, bool highDpi);

struct DisplayFontSizes {
    float widget = 0.0f;
    float menu = 0.0f;
};

// In normal mode a size above 7 px is used as it stands; 7 or less (the
// default) follows the system font (systemPixelSize). In high-DPI mode the
// size is an offset from the system font, limited to -4 .. 4. Menus are one
// pixel larger.
DisplayFontSizes displayFontSizes(float size, float systemPixelSize, bool highDpi);
// The style rule that gives widgets, the status bar and menus those sizes.
QString displayFontRule(const DisplayFontSizes& sizes);
