#pragma once

#include <QString>

#include <memory>

class Core_Docs;
class Core_WebToolsLoader;

// The program's documentation service and web tools loader, made with this
// build's web sites over the settings folder and installed for the run; the
// last downloaded documentation index and web tools list are read at once, so
// they work offline. Nothing is downloaded until the program asks.
struct WebServices {
    WebServices() = default;
    WebServices(WebServices&&) = default;
    ~WebServices();

    std::unique_ptr<Core_Docs> docs;
    std::unique_ptr<Core_WebToolsLoader> webTools;
};

// The configured servers (the preferences "DocsResourcesServer" and
// "ReleaseFilesServer"); empty: the build's own.
struct WebServers {
    QString docsResources;
    QString releaseFiles;
};

WebServices createWebServices(const QString& settingsFolder, const WebServers& servers = {});
