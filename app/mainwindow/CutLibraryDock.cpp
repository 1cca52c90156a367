#include "mainwindow/CutLibraryDock.h"

#include "context/WindowTr.h"
#include "messages/MessageBoxes.h"
#include "window/DockVisibility.h"

#include "cutsettings/CutLibrary.h"

#include <QMainWindow>

CutLibraryWidget* createCutLibraryDock(QMainWindow& window, AppContext& context, QDockWidget* layerDock,
                                       DockVisibility& visibility, CutLibraryWidget::WindowLinks links)
{
    auto* dock = new CutLibraryWidget(context, &window);
    dock->setObjectName(QStringLiteral("cutLibraryDock"));
    dock->setWindowLinks(std::move(links));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.tabifyDockWidget(layerDock, dock);
    visibility.add(QStringLiteral("DockState_CutLibrary"), dock);
    layerDock->raise();
    return dock;
}

bool confirmCutLibraryClose(CutLibraryWidget* dock, QWidget* parent)
{
    if (!dock || !cutLibrary().modified)
        return true;
    const int answer = askWarningThreeWay(
        windowTr("Save Library?"), windowTr("Your cut settings library has been modified\n\nWould you like to save before closing?"),
        windowTr("&Save"), windowTr("&Discard"), windowTr("&Cancel"), 0, parent);
    if (answer == 0)
        return dock->saveLibrary(false);
    return answer == 1;
}
