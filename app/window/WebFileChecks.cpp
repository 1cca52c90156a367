#include "window/WebFileChecks.h"

#include "prefs/Preferences.h"
#include "web/Core_WebToolsLoader.h"
#include "web/WebHosts.h"

#include "context/AppContext.h"

#include "base/Core_Docs.h"
#include "base/Core_Downloader.h"

#include <QDate>
#include <QTimer>
#include <QWidget>

WebFileChecks::WebFileChecks(AppContext& context, QWidget& window)
    : QObject(&window), context(context), check(new UpdateCheck(&window, QString()))
{
    setObjectName(QStringLiteral("WebFileChecks"));
    connect(check, &UpdateCheck::versionSkipped, this, [this](const QString& version) {
        if (Preferences* prefs = this->context.preferences())
            prefs->UpdateSkipVersion = version;
    });
    // Queued: the documentation service stores and reads the index first.
    if (Core_Docs* docs = Core_Docs::installed())
        connect(docs->downloader(), &Core_Downloader::complete, this, [this] { this->context.commandStatesChanged(); },
                Qt::QueuedConnection);
}

WebFileChecks& WebFileChecks::of(AppContext& context)
{
    QWidget& window = *context.dialogParent();
    if (auto* existing = window.findChild<WebFileChecks*>(QStringLiteral("WebFileChecks"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new WebFileChecks(context, window);
}

void WebFileChecks::scheduleStartupChecks(bool notesPending)
{
    Preferences* prefs = context.preferences();
    if (!prefs || !prefs->AutoCheckForUpdates)
        return;
    QTimer::singleShot(webFilesDelayMs, this, &WebFileChecks::refreshWebFiles);
    if (notesPending || prefs->DeviceList.isEmpty())
        return;
    const int today = QDate::currentDate().dayOfYear();
    if (today == prefs->LastUpdateCheck)
        return;
    prefs->LastUpdateCheck = today;
    QTimer::singleShot(updateCheckDelayMs, this, &WebFileChecks::startAutomaticCheck);
}

void WebFileChecks::checkForUpdates()
{
    useConfiguredVersionFile();
    indexAsked = true; // the command fetches both
    toolsListAsked = true;
    check->checkForUpdatesCommand();
}

void WebFileChecks::helpMenuOpened()
{
    const Core_Docs* docs = Core_Docs::installed();
    if (docs && !docs->isLoaded() && !indexAsked)
        fetchDocumentationIndex();
}

void WebFileChecks::webToolsMenuOpened()
{
    if (!toolsListAsked)
        fetchWebToolsList();
}

void WebFileChecks::refreshWebFiles()
{
    fetchDocumentationIndex();
    fetchWebToolsList();
}

void WebFileChecks::fetchDocumentationIndex()
{
    if (Core_Docs* docs = Core_Docs::installed()) {
        indexAsked = true;
        docs->download();
    }
}

void WebFileChecks::fetchWebToolsList()
{
    if (Core_WebToolsLoader* loader = Core_WebToolsLoader::installed()) {
        toolsListAsked = true;
        loader->download();
    }
}

void WebFileChecks::startAutomaticCheck()
{
    useConfiguredVersionFile();
    check->showUpdateCheckDialog(true);
}

void WebFileChecks::useConfiguredVersionFile()
{
    const Preferences* prefs = context.preferences();
    const QString releaseFiles = prefs ? prefs->ReleaseFilesServer : QString();
    check->setVersionFileUrl(currentVersionFileUrl(releaseFiles));
    check->setReleaseFiles(releaseFilesBase(releaseFiles));
    check->setSkippedVersion(prefs ? prefs->UpdateSkipVersion : QString());
}
