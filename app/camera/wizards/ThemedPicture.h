#pragma once

#include <QPalette>
#include <QPixmap>
#include <QString>

class QWidget;

// The camera wizards' pictures are drawn twice, for light and for dark windows:
// "name.png" and "name_dark.png" side by side in the resources. A picture
// without a dark drawing is used as it is on both.

// True when the palette's window colour is dark (lightness below half).
bool isDarkPalette(const QPalette& palette);
// The path of the drawing for a light or a dark window: the dark one only
// where it exists.
QString themedPicturePath(const QString& lightPath, bool dark);
// The drawing that suits the widget's own palette.
QPixmap themedPicture(const QString& lightPath, const QWidget& widget);
// The radio buttons of the wizards' choice cards: an empty ring, a tick when chosen.
QString cardRadioStyle();
