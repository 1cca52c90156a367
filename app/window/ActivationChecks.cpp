#include "window/ActivationChecks.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"

#include "base/DebugLogFlag.h"
#include "document/ArtLibrary.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>

ActivationChecks::ActivationChecks(AppContext& context, QStatusBar* status, QObject* parent)
    : QObject(parent), context(context), status(status)
{
}

void ActivationChecks::windowActivated()
{
    const Preferences* prefs = context.preferences();
    if (!prefs || !prefs->UseSystemClipboard)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (debugLogFlag() && data)
        qDebug().noquote() << "Clipboard data present:" << data->formats();
    // Another program may have filled the clipboard meanwhile.
    context.commandStatesChanged();
    // The text keeps the window's translation context.
    status->showMessage(QCoreApplication::translate("MainWindow", "Checking for modified art libraries..."));
    const bool reloaded = reloadChangedArtLibraries();
    status->clearMessage();
    if (reloaded)
        emit artLibrariesReloaded();
}
