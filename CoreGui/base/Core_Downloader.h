#pragma once

#include "base/HttpRequestLimits.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

// Fetches one file with a GET and hands its bytes over: start(), then, at
// complete, read success(), error() and data(). One download at a time; it
// can be started again after complete. GUI thread only.
//
// Some servers answer with an HTML page that points to the file
// (`<A HREF="address"`): such a link is followed when it stays on the first
// address's host, port and scheme (http or https), at most maxLinkHops times;
// any other link fails the download. TLS errors are never ignored; bodies
// above maxHttpBodyBytes fail. Each fetch is a BoundedHttpReply on a
// connection of its own: its reply header is held to 64 KiB, the whole reply
// ends within httpReplyDeadlineMs of the request going out, and a released
// or deleted download closes its connection at once.
class Core_Downloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxLinkHops = 3;

    explicit Core_Downloader(QObject* parent = nullptr);

    void start(const QString& url);
    // The maker's files (documentation index, current-version file): only an
    // https address is fetched (any other fails at once), and redirects stay
    // on its scheme, host and port.
    void setOwnSiteOnly(bool on) { m_ownSiteOnly = on; }

    bool success() const { return m_success; }
    QString error() const { return m_error; }
    QByteArray data() const { return m_data; }
    // The deadline of each fetch started after it (httpReplyDeadlineMs unless set).
    void setReplyDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    // Whether the download succeeded and its bytes are one JSON object: what
    // an index must be before it may replace the stored copy (a captive
    // portal answers with its own HTML page and status 200).
    bool isJsonObject() const;

signals:
    void complete();

private slots:
    void downloadHttpReadyRead();
    void downloadFinished();
    void downloadError(QNetworkReply::NetworkError code);

private:
    void fetch(const QUrl& url);
    void releaseTransfer();
    bool followLink();
    void finish();
    static QString tooLargeText();

    QByteArray m_data;
    bool m_success = false;
    bool m_failed = false; // the current reply reported an error
    QString m_error;
    QUrl m_firstUrl;
    int m_hops = 0;
    bool m_ownSiteOnly = false;
    int m_deadlineMs = httpReplyDeadlineMs;
    QPointer<QNetworkReply> m_reply;
};
