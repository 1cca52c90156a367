#pragma once

#include <QString>

// The maker's web sites this build talks to (https; build settings
// CORVANE_DOCS_SITE, CORVANE_DOCS_RESOURCES, CORVANE_RELEASE_FILES,
// CORVANE_RELEASE_HOST and the maker's pages CORVANE_MAKER_...).
// Tests never use them: they hand loopback addresses to the services.

// The documentation site's root, ending with "/".
QString documentationHomeUrl();
// The documentation resources server, without a closing "/": the configured
// one (the preference "DocsResourcesServer") unless it is empty.
QString documentationResourcesBase(const QString& configured = QString());
// The release files server (web tools list, current-version file), without a
// closing "/": the configured one ("ReleaseFilesServer") unless it is empty.
QString releaseFilesBase(const QString& configured = QString());
// The host of the installers, without a closing "/": the only place an
// update offer may send the browser to.
QString releaseHostBase();
// The current-version file of this build's release channel:
// "<release files>/<product>/cv_private/<channel>.json".
QString currentVersionFileUrl(const QString& configuredReleaseFiles = QString());

// The machine maker's pages the Vexlar menus open, by default under the
// documentation site; empty when the build names none (the commands then
// stay disabled).
enum class MakerPage { HelpCentre, Labs, MaintenanceGuides };
QString makerPageUrl(MakerPage page);
