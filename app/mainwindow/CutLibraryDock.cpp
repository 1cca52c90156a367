#include "mainwindow/CutLibraryDock.h"

#include "cutlibrary/CutLibraryWidget.h"
#include "layers/LayerPanel.h"
#include "mainwindow/MainWindow.h"
#include "messages/MessageBoxes.h"

#include "cutsettings/CutLibrary.h"

CutLibraryWidget* createCutLibraryDock(MainWindow& window, QDockWidget* layerDock)
{
    auto* dock = new CutLibraryWidget(&window);
    dock->setObjectName(QStringLiteral("cutLibraryDock"));
    dock->setWindowLinks({[&window] { return window.layerPanel() ? window.layerPanel()->selectedCutSetting() : nullptr; },
                          [&window](const QString& text) { window.showStatusMessage(text, false); }});
    window.cutLibraryDock = dock;
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.tabifyDockWidget(layerDock, dock);
    window.dockVisibility.add(QStringLiteral("DockState_CutLibrary"), dock);
    layerDock->raise();
    return dock;
}

CutLibraryWidget* cutLibraryWidgetOf(const MainWindow& window)
{
    return qobject_cast<CutLibraryWidget*>(window.cutLibraryDock);
}

bool confirmCutLibraryClose(MainWindow& window)
{
    CutLibraryWidget* dock = cutLibraryWidgetOf(window);
    if (!dock || !cutLibrary().modified)
        return true;
    const int answer = askWarningThreeWay(
        MainWindow::tr("Save Library?"),
        MainWindow::tr("Your cut settings library has been modified\n\nWould you like to save before closing?"),
        MainWindow::tr("&Save"), MainWindow::tr("&Discard"), MainWindow::tr("&Cancel"), 0, &window);
    if (answer == 0)
        return dock->saveLibrary(false);
    return answer == 1;
}
