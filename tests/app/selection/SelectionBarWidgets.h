#pragma once

#include "selection/SelectionBar.h"

#include <QAction>
#include <QToolBar>

// The selection bar's commands as plain actions of a tool bar, which holds
// the boxes too: the bar built on its own, without the window's form.
inline SelectionBar::Widgets selectionBarWidgets(QToolBar& bar)
{
    SelectionBar::Widgets w;
    w.toolBar = &bar;
    for (QAction** command :
         {&w.lockAspect, &w.optimizeSelected, &w.moveSelection, &w.moveToLaserPosition, &w.moveToPageCenter,
          &w.moveToUpperLeft, &w.moveToUpperRight, &w.moveToLowerLeft, &w.moveToLowerRight, &w.moveToLeft,
          &w.moveToRight, &w.moveToTop, &w.moveToBottom, &w.laserToCenter, &w.laserToUpperLeft,
          &w.laserToUpperRight, &w.laserToLowerLeft, &w.laserToLowerRight, &w.laserToLeft, &w.laserToRight,
          &w.laserToTop, &w.laserToBottom})
        *command = bar.addAction(QString());
    w.lockAspect->setCheckable(true);
    return w;
}
