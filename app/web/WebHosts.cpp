#include "web/WebHosts.h"

#include "theme/BuildVersion.h"

QString documentationHomeUrl()
{
    return QStringLiteral(CORVANE_DOCS_SITE "/");
}

namespace {

QString baseAddress(const QString& configured, const QString& built)
{
    QString base = configured.trimmed().isEmpty() ? built : configured.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

QString documentationResourcesBase(const QString& configured)
{
    return baseAddress(configured, QStringLiteral(CORVANE_DOCS_RESOURCES));
}

QString releaseFilesBase(const QString& configured)
{
    return baseAddress(configured, QStringLiteral(CORVANE_RELEASE_FILES));
}

QString releaseHostBase()
{
    return baseAddress(QString(), QStringLiteral(CORVANE_RELEASE_HOST));
}

QString currentVersionFileUrl(const QString& configuredReleaseFiles)
{
    return releaseFilesBase(configuredReleaseFiles) +
           QStringLiteral("/%1/cv_private/%2.json").arg(appProductName(), releaseChannelName());
}

QString makerPageUrl(MakerPage page)
{
    switch (page) {
    case MakerPage::HelpCentre: return QStringLiteral(CORVANE_MAKER_HELP_CENTRE).trimmed();
    case MakerPage::Labs: return QStringLiteral(CORVANE_MAKER_LABS).trimmed();
    case MakerPage::MaintenanceGuides: return QStringLiteral(CORVANE_MAKER_MAINTENANCE).trimmed();
    }
    return QString();
}
