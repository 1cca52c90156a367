#include "base/Core_Downloader.h"

#include "base/BoundedHttpReply.h"
#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

const QByteArray linkMarker = "<A HREF=\"";

// The address of the first `<A HREF="…"` of the body, empty when there is none.
QString linkedAddress(const QByteArray& body)
{
    const qsizetype marker = body.indexOf(linkMarker);
    if (marker < 0)
        return {};
    const qsizetype start = marker + linkMarker.size();
    // The link's first byte is never taken as its end.
    const qsizetype quote = body.indexOf('"', start + 1);
    if (quote < 0)
        return {};
    return QString::fromUtf8(body.mid(start, quote - start));
}

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// A link may only lead to the same site by the same scheme: never to another
// host, never from https down to http, never to file:, qrc: or data:.
bool mayFollow(const QUrl& first, const QUrl& link)
{
    return link.isValid() && isWebScheme(link.scheme()) && link.scheme() == first.scheme()
           && link.host().compare(first.host(), Qt::CaseInsensitive) == 0
           && link.port(first.scheme() == QLatin1String("https") ? 443 : 80)
                  == first.port(first.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

Core_Downloader::Core_Downloader(QObject* parent) : QObject(parent) {}

void Core_Downloader::start(const QString& url)
{
    releaseTransfer();
    m_firstUrl = QUrl(url, QUrl::TolerantMode);
    m_hops = 0;
    if (m_ownSiteOnly && m_firstUrl.scheme() != QLatin1String("https")) {
        m_success = false;
        m_data.clear();
        m_error = tr("Only https addresses are downloaded: %1").arg(url);
        // Completes as a fetch would, from the event loop.
        QMetaObject::invokeMethod(this, &Core_Downloader::finish, Qt::QueuedConnection);
        return;
    }
    fetch(m_firstUrl);
}

void Core_Downloader::fetch(const QUrl& url)
{
    m_success = false;
    m_failed = false;
    m_error.clear();
    m_data.clear();
    auto* reply = new BoundedHttpReply(
        limitedHttpRequest(url, m_ownSiteOnly ? RedirectScope::SameOrigin : RedirectScope::NoLessSafe), QByteArray(),
        this);
    reply->setDeadline(m_deadlineMs);
    m_reply = reply;
    limitReadAhead(*m_reply);
    connect(m_reply, &QNetworkReply::readyRead, this, &Core_Downloader::downloadHttpReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &Core_Downloader::downloadFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &Core_Downloader::downloadError);
}

// An unfinished reply is aborted, which closes its connection at once.
void Core_Downloader::releaseTransfer()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (!m_reply->isFinished())
        m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void Core_Downloader::downloadHttpReadyRead()
{
    if (!m_reply)
        return;
    const bool kept = collectHttpBody(*m_reply, m_data);
    if (kept && debugLogFlag())
        qDebug() << "downloaded" << m_data.size() << "of" << m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (kept)
        return;
    releaseTransfer();
    m_error = tooLargeText();
    finish();
}

QString Core_Downloader::tooLargeText()
{
    return tr("The download is larger than %1 MiB").arg(maxHttpBodyBytes / (1024 * 1024));
}

// The reply finishes right after; downloadFinished ends the download.
void Core_Downloader::downloadError(QNetworkReply::NetworkError)
{
    if (sender() != m_reply)
        return;
    m_failed = true;
    m_error = m_reply->errorString();
}

void Core_Downloader::downloadFinished()
{
    if (sender() != m_reply)
        return;
    // The last piece may still pass the cap.
    if (!m_failed && !collectHttpBody(*m_reply, m_data)) {
        m_failed = true;
        m_error = tooLargeText();
    }
    releaseTransfer();
    if (m_failed) {
        m_data.clear();
        if (m_error.isEmpty())
            m_error = QStringLiteral("Fatal error downloading file");
    } else if (followLink()) {
        return;
    }
    finish();
}

// Starts the next hop when the body is a page pointing elsewhere; a link that
// may not be followed, or one hop too many, fails the download.
bool Core_Downloader::followLink()
{
    const QString address = linkedAddress(m_data);
    if (address.isEmpty())
        return false;
    const QUrl link(address, QUrl::TolerantMode);
    if (!mayFollow(m_firstUrl, link))
        m_error = tr("The download pointed to another site: %1").arg(address);
    else if (m_hops >= maxLinkHops)
        m_error = tr("The download pointed onward more than %1 times").arg(maxLinkHops);
    if (!m_error.isEmpty()) {
        m_data.clear();
        return false;
    }
    ++m_hops;
    fetch(link);
    return true;
}

bool Core_Downloader::isJsonObject() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_data, &error);
    return m_success && error.error == QJsonParseError::NoError && document.isObject();
}

void Core_Downloader::finish()
{
    m_success = m_error.isEmpty();
    emit complete();
}
