#include "laser/transport/WendrixConnection.h"

#include "base/CriticalMessage.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QStringDecoder>
#include <QUdpSocket>

namespace {

const QString kApplicationName = QStringLiteral("Corvane");
constexpr quint32 kReannounceMs = 1000;
// A receiver answers with its computer's name: a line of text, far shorter
// than this. Larger datagrams and lists beyond the bound are not taken.
constexpr qint64 kMaxAnswerBytes = 256;
constexpr qsizetype kMaxReceivers = 256;

quint32 millisecondClock()
{
    return static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
}

// Header texts must not carry line breaks or other control characters: they
// would end the header and let a file name write the rest of the request.
bool isSafeHeaderText(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
               || c.category() == QChar::Separator_Paragraph;
    });
}

void showSearchError()
{
    showCriticalMessage(
        //: Wendrix is a companion app running on a networked computer.
        QCoreApplication::translate("WendrixConnection", "Error finding Wendrix"),
        //: Wendrix is a software running on another computer on the network. The error message asks the user to try again.
        QCoreApplication::translate("WendrixConnection",
                                    "It looks like there was an error finding Wendrix on your network.\n"
                                    "Please try again."));
}

} // namespace

QList<QHostAddress> wendrixAnnouncementTargets()
{
    QList<QHostAddress> targets;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || !flags.testFlag(QNetworkInterface::CanBroadcast) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress broadcast = entry.broadcast();
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !broadcast.isNull()
                && !targets.contains(broadcast))
                targets.append(broadcast);
        }
    }
    targets.append(QHostAddress(QHostAddress::LocalHost));
    return targets;
}

WendrixConnection::WendrixConnection(QObject* parent)
    : Core_NetworkRequest(parent), m_targets(wendrixAnnouncementTargets)
{
    connect(this, &Core_NetworkRequest::requestComplete, this, &WendrixConnection::handleComplete);
}

bool WendrixConnection::prepareSocket()
{
    if (!m_socket) {
        m_socket = new QUdpSocket(this);
        socketBound = true;
        // Any free port: the receivers answer the port the announcement came from.
        if (!m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
            qDebug().noquote() << "Could not bind the announcement socket:" << m_socket->errorString();
            delete m_socket; // the next search tries again
            m_socket = nullptr;
            showSearchError();
            return false;
        }
    } else if (!m_socket->isValid()) {
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
        m_readyReadConnected = false;
        showSearchError();
        return false;
    }
    if (!m_readyReadConnected) {
        connect(m_socket, &QUdpSocket::readyRead, this, &WendrixConnection::readAnnouncements);
        m_readyReadConnected = true;
    }
    return true;
}

void WendrixConnection::announce()
{
    if (!prepareSocket())
        return;
    // Answers to this announcement collect until the next one: they may arrive in separate reads.
    discovered.clear();
    const QByteArray payload = kApplicationName.toUtf8();
    for (const QHostAddress& target : m_targets()) {
        qDebug().noquote() << "Sending UDP message " + kApplicationName + " to " + target.toString() + ":"
                                  + QString::number(announcePort);
        m_socket->writeDatagram(payload, target, announcePort);
    }
}

void WendrixConnection::announceNow()
{
    announce();
    m_lastAnnouncement = millisecondClock();
}

void WendrixConnection::readAnnouncements()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxAnswerBytes + 1);
        const std::optional<QString> name = receiverNameIn(datagram);
        if (!name || discovered.size() >= kMaxReceivers)
            continue;
        QHostAddress sender = datagram.senderAddress();
        bool mapped = false;
        if (const quint32 v4 = sender.toIPv4Address(&mapped); mapped)
            sender = QHostAddress(v4);
        const WendrixInfo found{*name, sender.toString(), 0};
        const bool known = std::any_of(discovered.cbegin(), discovered.cend(), [&](const WendrixInfo& entry) {
            return entry.name == found.name && entry.address == found.address;
        });
        if (!known)
            discovered.append(found);
    }
    emit WendrixFound();
}

std::optional<QString> wendrixReceiverName(const QByteArray& answer)
{
    if (answer.size() > kMaxAnswerBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = QString(decoder(answer)).trimmed();
    if (decoder.hasError() || name.isEmpty() || name == kApplicationName || !isSafeHeaderText(name))
        return std::nullopt;
    return name;
}

// An answer to our announcement (the socket exists only once one was sent)
// comes from the announcement port the receivers listen on.
std::optional<QString> WendrixConnection::receiverNameIn(const QNetworkDatagram& datagram) const
{
    if (!datagram.isValid() || datagram.senderPort() != announcePort)
        return std::nullopt;
    return wendrixReceiverName(datagram.data());
}

void WendrixConnection::collectReceivers(QMap<QString, QString>& receivers)
{
    // While nothing answered, repeat the announcement at most once a second.
    if (discovered.isEmpty() && millisecondClock() - m_lastAnnouncement >= kReannounceMs) {
        announce();
        m_lastAnnouncement = millisecondClock();
    }
    for (const WendrixInfo& found : discovered) {
        if (found.name.isEmpty() || found.address.isEmpty())
            continue;
        const auto known = receivers.constFind(found.name);
        if (known == receivers.constEnd())
            receivers.insert(found.name, found.address);
        else if (*known != found.address)
            receivers.insert(QStringLiteral("%1 (%2)").arg(found.name, found.address), found.address);
    }
}

void WendrixConnection::setReceiver(const WendrixInfo& receiver)
{
    m_receiverName = receiver.name;
    m_receiverAddress = receiver.address;
    m_linkCode = receiver.linkCode;
}

QString WendrixConnection::baseUrl(const QString& path) const
{
    QString url = QStringLiteral("http://%1:%2").arg(m_receiverAddress).arg(httpPort);
    if (!path.isEmpty())
        url += u'/' + path;
    return url;
}

void WendrixConnection::postJson()
{
    setHeaders({{QStringLiteral("Content-Type"), QStringLiteral("application/json")}});
}

QString WendrixConnection::authorization(int linkCode, const QDate& day)
{
    bool ok = false;
    const qint64 date = day.toString(QStringLiteral("yyMMdd")).toLongLong(&ok);
    if (!ok)
        return {};
    return QString::number(static_cast<qint64>(linkCode) * date);
}

void WendrixConnection::setHeadersWithProof(QMap<QString, QString> headers)
{
    const QString proof = authorization(m_linkCode, QDate::currentDate());
    if (proof.isEmpty())
        return;
    headers.insert(QStringLiteral("Authorization"), proof);
    setHeaders(headers);
}

void WendrixConnection::link()
{
    // The link request needs no proof, so none of an earlier request goes along.
    setHeaders({});
    requestKind = LinkRequest;
    postForm(baseUrl(QStringLiteral("link")), {});
}

void WendrixConnection::check()
{
    setHeadersWithProof({{QStringLiteral("Content-Type"), QStringLiteral("application/json")}});
    requestKind = CheckRequest;
    get(baseUrl(QStringLiteral("check")));
}

void WendrixConnection::listFiles()
{
    setHeadersWithProof({{QStringLiteral("Content-Type"), QStringLiteral("application/json")}});
    requestKind = ListRequest;
    get(baseUrl(QStringLiteral("list")));
}

bool WendrixConnection::upload(const QString& localPath, const QString& hash, const QString& name,
                               const QString& extension, const QString& remotePath)
{
    if (m_receiverAddress.isEmpty()) {
        qWarning() << "No receiver chosen; nothing uploaded";
        return false;
    }
    for (const QString& text : {hash, name, extension, remotePath}) {
        if (!isSafeHeaderText(text)) {
            qWarning() << "A file name or path with control characters cannot be sent; nothing uploaded";
            return false;
        }
    }
    QMap<QString, QString> headers{{QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")},
                                   {QStringLiteral("Hash"), hash},
                                   {QStringLiteral("Name"), name},
                                   {QStringLiteral("Extension"), extension},
                                   {QStringLiteral("Application"), kApplicationName}};
    if (!remotePath.isEmpty())
        headers.insert(QStringLiteral("Path"), remotePath);
    setHeadersWithProof(headers);
    requestKind = UploadRequest;
    postFile(baseUrl(QStringLiteral("upload")), localPath);
    return true;
}

void WendrixConnection::handleComplete(int status)
{
    if (requestKind == LinkRequest || requestKind == CheckRequest)
        qDebug().noquote() << "Check request completed. Code: " + QString::number(status);
    if (requestKind == ListRequest && status == 200) {
        readFileList();
        emit requestSuccess();
        return;
    }
    if (status >= 200 && status <= 299)
        emit requestSuccess();
    else
        emit requestFail();
}

QStringList wendrixFileList(const QByteArray& reply)
{
    QStringList files;
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    for (const QJsonValue& entry : document.object().value(QLatin1String("files")).toArray()) {
        const QJsonObject file = entry.toObject();
        const qint64 size = std::max<qint64>(0, file.value(QLatin1String("Size")).toInteger());
        files.append(file.value(QLatin1String("Path")).toString() + file.value(QLatin1String("Name")).toString()
                     + QStringLiteral("\tSize: ") + QString::number(size / 1024 + 1) + QStringLiteral("kB"));
    }
    return files;
}

void WendrixConnection::readFileList() { files = wendrixFileList(response().toUtf8()); }
