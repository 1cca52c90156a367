#include "theme/BuildVersion.h"

#include "CorvaneBuildInfo.h"
#include "CorvaneVersion.h"

QString appProductName()
{
    return QStringLiteral(CORVANE_PRODUCT_NAME);
}

QString appVersionText()
{
    return QStringLiteral(CORVANE_VERSION_STRING);
}

QString releaseChannelName()
{
    return QStringLiteral(CORVANE_RELEASE_CHANNEL);
}

QString buildSuffix()
{
    return QStringLiteral(CORVANE_BUILD_SUFFIX);
}

QString buildHash()
{
    return QStringLiteral(CORVANE_BUILD_HASH);
}

QDateTime buildTime()
{
    return QDateTime::fromSecsSinceEpoch(CORVANE_BUILD_TIME);
}

QString appDisplayName()
{
    return appProductName() + QLatin1Char(' ') + appVersionText() + buildSuffix();
}

VersionNumber currentVersion()
{
    return VersionNumber(appVersionText());
}

QString supportContact()
{
    return QStringLiteral(CORVANE_SUPPORT_CONTACT);
}
