// The window's events: the application events become the sessions' signals; drops.
#include "mainwindow/MainWindow.h"
#include "artlibrary/ArtBrowser.h"
#include "mainwindow/LaserEventSignals.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "window/ActivationChecks.h"

#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

bool MainWindow::event(QEvent* event)
{
    // The application events of the core go on as the sessions' signals, once.
    if (dynamic_cast<const LaserEvent*>(event))
        return eventSignals && eventSignals->announce(*event);
    if (event->type() == QEvent::WindowActivate && ui && activationChecks)
        activationChecks->windowActivated();
    return QMainWindow::event(event);
}

namespace {

// Local files of a drop; remote addresses are never fetched.
QStringList droppedLocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (debugLogFlag())
        for (const QString& format : data->formats())
            qDebug().noquote() << format;
    // Items come only from the art library's list; files only while the window can open them.
    const auto* art = artBrowserDock;
    const bool artItem = art && art->isOwnDrag(*event);
    const bool files = openDroppedFiles && !droppedLocalFiles(data).isEmpty();
    if (artItem || files)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QPoint onCanvas = ui->ewEdit->mapFrom(this, event->position().toPoint());
    const QPointF position = ui->ewEdit->mapToDocument(onCanvas);
    // A graphic of the art library lands centred on the drop point.
    if (auto* art = artBrowserDock; art && art->isOwnDrag(*event)) {
        art->placeDraggedGraphic(data, Point2(float(position.x()), float(position.y())));
        return;
    }
    const QStringList files = droppedLocalFiles(data);
    if (openDroppedFiles && !files.isEmpty())
        openDroppedFiles(files, Point2(float(position.x()), float(position.y())));
}
