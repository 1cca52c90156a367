#include "shell/CommandPort.h"

#include "io/TranslatorDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <sys/stat.h>

namespace {

const QByteArray answerOk = QByteArrayLiteral("OK");
const QByteArray answerRefused = QByteArrayLiteral("!");
const QByteArray answerUnknown = QByteArrayLiteral("?");

bool call(const std::function<bool()>& hook)
{
    return hook && hook();
}

QByteArray answer(bool served)
{
    return served ? answerOk : answerRefused;
}

bool isRegularFile(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isProjectExtension(const QString& suffix)
{
    return suffix == u"qvpj" || suffix == u"qvpj2" || suffix == u"qvt";
}

} // namespace

bool isAcceptableCommandFile(const QString& path)
{
    if (path.isEmpty() || !isRegularFile(path))
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return isProjectExtension(suffix) || (!suffix.isEmpty() && isImportableExtension(suffix));
}

CommandPort::CommandPort(Hooks hooks, QObject* parent, quint16 listenPort, quint16 replyPort)
    : QObject(parent), hooks(std::move(hooks)), listenPort(listenPort), replyPort(replyPort)
{
}

CommandPort::~CommandPort()
{
    delete socket.data();
}

void CommandPort::setPorts(quint16 listen, quint16 reply)
{
    delete socket.data();
    listenPort = listen;
    replyPort = reply;
}

bool CommandPort::isEnabled() const
{
    return call(hooks.enabled);
}

void CommandPort::rebind()
{
    if (!isEnabled()) {
        delete socket.data();
        return;
    }
    if (socket)
        return;
    auto* bound = new QUdpSocket(this);
    if (!bound->bind(QHostAddress(QHostAddress::LocalHost), listenPort)) {
        delete bound;
        return;
    }
    socket = bound;
}

int CommandPort::readPending()
{
    int answered = 0;
    // A command may open a dialog whose event loop runs the timer again, or
    // turn the port off: check the socket before every datagram.
    while (socket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram(maxDatagramBytes + 1);
        if (!datagram.isValid())
            break;
        const QHostAddress sender = datagram.senderAddress();
        bool isLocal = false;
        const quint32 ipv4 = sender.toIPv4Address(&isLocal);
        if (!isLocal || ipv4 != QHostAddress(QHostAddress::LocalHost).toIPv4Address())
            continue;
        if (datagram.data().size() > maxDatagramBytes)
            continue;
        const QByteArray reply = execute(datagram.data());
        ++answered;
        if (socket)
            socket->writeDatagram(reply, sender, replyPort);
    }
    return answered;
}

QByteArray CommandPort::execute(const QByteArray& command)
{
    if (command == "PING")
        return answerOk;
    if (call(hooks.modalOpen))
        return answerRefused;
    if (command == "START")
        return answer(call(hooks.start));
    if (command == "STATUS")
        return answer(call(hooks.driverIdle));
    if (command == "CLOSE") {
        if (!hooks.close)
            return answerRefused;
        hooks.close();
        return answerOk;
    }
    if (command == "FORCECLOSE")
        return answer(call(hooks.forceClose));
    const int colon = command.indexOf(':');
    if (colon < 0)
        return answerUnknown;
    const QByteArray verb = command.left(colon + 1);
    const QString argument = QString::fromUtf8(command.mid(colon + 1));
    if (verb == "LASER:")
        return answer(hooks.selectDevice && hooks.selectDevice(argument));
    return executeFileCommand(verb, argument);
}

QByteArray CommandPort::executeFileCommand(const QByteArray& verb, const QString& path)
{
    const bool known = verb == "LOADFILE:" || verb == "FORCELOAD:" || verb == "IMPORT:";
    if (!known)
        return answerUnknown;
    if (!isAcceptableCommandFile(path))
        return answerRefused;
    if (verb == "FORCELOAD:")
        return answer(hooks.forceLoad && hooks.forceLoad(path));
    const auto& hook = verb == "LOADFILE:" ? hooks.loadFile : hooks.importFile;
    if (!hook)
        return answerRefused;
    hook(path);
    return answerOk;
}
