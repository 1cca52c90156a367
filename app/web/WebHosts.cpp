#include "web/WebHosts.h"

#include "theme/BuildVersion.h"

QString documentationHomeUrl()
{
    return QStringLiteral(CORVANE_DOCS_SITE "/");
}

QString documentationResourcesBase()
{
    return QStringLiteral(CORVANE_DOCS_RESOURCES);
}

QString releaseFilesBase()
{
    return QStringLiteral(CORVANE_RELEASE_FILES);
}

QString currentVersionFileUrl()
{
    return releaseFilesBase() + QStringLiteral("/%1/cv_private/%2.json").arg(appProductName(), releaseChannelName());
}
