#pragma once

#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QHash>
#include <QImage>
#include <QToolBar>
#include <QWidgetAction>

#include <cstdlib>

// What the main window's tool bars show: their commands and how much of a
// picture stands out from the ground it is drawn on.
namespace toolbarpictures {

inline constexpr int iconSide = 24; // the window's tool bar icon size

// The window's tool bars that are shown, the docks' included.
inline QList<QToolBar*> shownToolBars(const MainWindow& window)
{
    QList<QToolBar*> bars;
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        if (bar->isVisibleTo(&window))
            bars.append(bar);
    return bars;
}

// The commands a tool bar shows as buttons (not its separators or the
// widgets some bars hold).
inline QList<QAction*> toolBarCommands(const QToolBar& bar)
{
    QList<QAction*> commands;
    for (QAction* action : bar.actions())
        if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) && action->isVisible())
            commands.append(action);
    return commands;
}

// The layer palette's chips, painted in the layers' own colours.
inline bool isLayerSwatch(const QAction& action)
{
    return action.objectName().startsWith(QLatin1String("actionCut_")) ||
           action.objectName().startsWith(QLatin1String("actionToolCut_"));
}

// Opaque pixels of the picture whose lightness differs from the ground's by
// more than the contrast.
inline int inkPixels(const QImage& picture, const QColor& ground, int contrast = 90)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            count += pixel.alpha() > 128 && std::abs(pixel.lightness() - ground.lightness()) > contrast ? 1 : 0;
        }
    return count;
}

// Pixels of the picture that are more opaque than not.
inline int opaquePixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    return count;
}

// The colour most of the picture's pixels have.
inline QColor groundOf(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor::fromRgba(most);
}

} // namespace toolbarpictures
