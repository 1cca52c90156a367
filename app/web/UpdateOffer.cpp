#include "web/UpdateOffer.h"

#include "base/VersionNumber.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <tuple>

namespace {

bool isLater(const VersionNumber& a, const VersionNumber& b)
{
    return std::tie(a.major, a.minor, a.patch, a.channel, a.build) >
           std::tie(b.major, b.minor, b.patch, b.channel, b.build);
}

QString trimmedText(const QJsonValue& value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

} // namespace

UpdateOffer readUpdateOffer(const QByteArray& file, const QString& running, const QUrl& releaseHost,
                            bool automatic, const QString& skipped)
{
    const QJsonObject object = QJsonDocument::fromJson(file).object();
    UpdateOffer offer;
    offer.version = trimmedText(object.value(QStringLiteral("version")));
    offer.download = trimmedText(object.value(QStringLiteral("download")));
    if (offer.version.isEmpty()) {
        offer.kind = UpdateOffer::Kind::NoVersion;
        return offer;
    }
    const VersionNumber offered(offer.version);
    if (!isLater(offered, VersionNumber(running)))
        offer.kind = UpdateOffer::Kind::NotLater;
    else if (!offer.download.isEmpty() && !isOnReleaseHost(QUrl(offer.download), releaseHost))
        offer.kind = UpdateOffer::Kind::ForeignAddress;
    else if (automatic && offered == VersionNumber(skipped))
        offer.kind = UpdateOffer::Kind::Skipped;
    else
        offer.kind = UpdateOffer::Kind::Offered;
    return offer;
}

bool isOnReleaseHost(const QUrl& address, const QUrl& releaseHost)
{
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty() &&
           address.host().compare(releaseHost.host(), Qt::CaseInsensitive) == 0 &&
           address.port(443) == releaseHost.port(443) && address.userInfo().isEmpty();
}
