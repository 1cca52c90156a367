#pragma once

#include "base/Core_NetworkRequest.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QNetworkDatagram;
class QUdpSocket;

// A companion receiver as found on the network or chosen by the user.
struct WendrixInfo {
    QString name;
    QString address; // where the answer came from; requests go only there
    int linkCode = 0;
};

// The receiver's name in an answer to our announcement: a short text in UTF-8,
// trimmed, that is neither empty nor the announcement itself and holds no
// control character or line break (it goes into request headers); none for
// anything else.
std::optional<QString> wendrixReceiverName(const QByteArray& answer);

// The receiver's file list ({"files": [{"Path", "Name", "Size"}]}) as the send
// wizard shows it: "<path><name>\tSize: <kB>kB" for each entry; empty for a
// reply that is no such document.
QStringList wendrixFileList(const QByteArray& reply);

// The program's side of the link to the companion receiver application on
// the local network: finds receivers with a UDP announcement and talks to the
// chosen one over HTTP (link, check, list, upload). GUI thread only; results
// arrive through signals.
//
// The receiver's protocol is plain HTTP with the link code multiplied by the
// day as its proof, so anyone on the network can read it: the code is never
// logged (request headers are not traced), is kept in the keyring by its
// owner (WendrixLinkCode.h), and uploads go only to the address the user chose.
class WendrixConnection : public Core_NetworkRequest
{
    Q_OBJECT
public:
    enum RequestKind { LinkRequest = 0, CheckRequest = 1, ListRequest = 2, UploadRequest = 3 };
    // Where announcements go: by default the broadcast address of every
    // active IPv4 interface and the local host.
    using AnnouncementTargets = std::function<QList<QHostAddress>()>;

    explicit WendrixConnection(QObject* parent = nullptr);

    // Sends the announcement (the program's name) from a free local port and
    // starts a new list of receivers; their answers are appended as they come.
    // An answer is taken only from the announcement port, as one line of
    // text (the receiver's name) of at most 256 bytes; the list holds at
    // most 256 receivers, each name and address once.
    void announce();
    // Announces and notes the time.
    void announceNow();
    // Adds every discovered receiver whose name is not in the map yet (name ->
    // address); one whose name is there with another address is added as
    // "name (address)", so that the user sees both and chooses. Announces
    // again while nothing answered and the last announcement is under a
    // second old.
    void collectReceivers(QMap<QString, QString>& receivers);
    void setReceiver(const WendrixInfo& receiver);
    QString receiverName() const { return m_receiverName; }
    QString receiverAddress() const { return m_receiverAddress; }

    // "http://address:port", followed by "/" and the path when one is given.
    QString baseUrl(const QString& path = QString()) const;
    // Sends the following requests as JSON.
    void postJson();
    // Asks the receiver to show its link code (an empty form POSTed to "link").
    void link();
    void check();
    void listFiles();
    // Sends the file's bytes to the chosen receiver. False (nothing sent) when
    // no receiver is chosen or a header text holds a control character.
    bool upload(const QString& localPath, const QString& hash, const QString& name, const QString& extension,
                const QString& remotePath);

    // The "Authorization" value: the link code times today's date (yyMMdd).
    static QString authorization(int linkCode, const QDate& day);

    void setAnnouncementTargets(AnnouncementTargets targets) { m_targets = std::move(targets); }

    QStringList files;
    quint16 announcePort = 5061;
    quint16 httpPort = 5066;
    bool socketBound = false;
    QList<WendrixInfo> discovered;
    int requestKind = LinkRequest; // which request is in flight

signals:
    void WendrixFound();
    void requestSuccess();
    void requestFail();

public slots:
    void handleComplete(int status);

private slots:
    void readAnnouncements();

private:
    bool prepareSocket();
    // The receiver's name when the datagram answers an announcement.
    std::optional<QString> receiverNameIn(const QNetworkDatagram& datagram) const;
    // The headers plus today's "Authorization".
    void setHeadersWithProof(QMap<QString, QString> headers);
    void readFileList();

    QUdpSocket* m_socket = nullptr;
    bool m_readyReadConnected = false;
    QString m_receiverName;
    QString m_receiverAddress;
    int m_linkCode = 0;
    quint32 m_lastAnnouncement = 0;
    // hook-default: the broadcast addresses of the interfaces
    AnnouncementTargets m_targets;
};

// The broadcast address of every IPv4 interface that is up and can broadcast,
// then the local host.
QList<QHostAddress> wendrixAnnouncementTargets();
