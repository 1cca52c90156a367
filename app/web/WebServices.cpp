#include "web/WebServices.h"

#include "base/Core_Docs.h"
#include "theme/BuildVersion.h"
#include "web/Core_WebToolsLoader.h"
#include "web/WebHosts.h"

#include <QDateTime>

namespace {
// Development builds also read "debug_webtools.json".
#ifdef QT_DEBUG
constexpr bool readDebugWebTools = true;
#else
constexpr bool readDebugWebTools = false;
#endif
} // namespace

WebServices::~WebServices() = default;

WebServices createWebServices(const QString& settingsFolder, const WebServers& servers)
{
    WebServices services;
    services.docs = std::make_unique<Core_Docs>(
        documentationHomeUrl(),
        Core_Docs::indexUrlFor(documentationResourcesBase(servers.docsResources), appProductName(), currentVersion()),
        settingsFolder + QStringLiteral("/docs.json"));
    services.docs->loadIndex();
    Core_Docs::install(services.docs.get());
    // The list address carries the start time, so one run asks for one address.
    services.webTools = std::make_unique<Core_WebToolsLoader>(
        Core_WebToolsLoader::listUrlFor(releaseFilesBase(servers.releaseFiles), appProductName(), currentVersion(),
                                        QDateTime::currentMSecsSinceEpoch()),
        settingsFolder, readDebugWebTools);
    services.webTools->setupWebTools();
    Core_WebToolsLoader::install(services.webTools.get());
    return services;
}
