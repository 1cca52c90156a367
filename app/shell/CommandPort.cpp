#include "shell/CommandPort.h"

#include "base/FileContents.h"
#include "clipboard/TranslatorDescriptor.h"
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

const QByteArray answerOk = QByteArrayLiteral("OK");
const QByteArray answerRefused = QByteArrayLiteral("!");
const QByteArray answerUnknown = QByteArrayLiteral("?");
const QByteArray tokenPrefix = QByteArrayLiteral("TOKEN:");

QByteArray served(bool done)
{
    return done ? answerOk : answerRefused;
}

bool isProjectExtension(const QString& suffix)
{
    return suffix == u"qvpj" || suffix == u"qvpj2" || suffix == u"qvt";
}

// The commands that act: they open or replace the project, import into it,
// switch the machine, start a job or close the program. PING and STATUS
// only ask.
bool isActing(const QByteArray& command)
{
    if (command == "START" || command == "CLOSE" || command == "FORCECLOSE")
        return true;
    for (const char* verb : {"LASER:", "LOADFILE:", "FORCELOAD:", "IMPORT:"}) {
        if (command.startsWith(verb))
            return true;
    }
    return false;
}

// The command without the key prefix clients of earlier versions send
// ("TOKEN:<key> <command>"); the key itself proves nothing.
QByteArray withoutKeyPrefix(const QByteArray& request)
{
    if (!request.startsWith(tokenPrefix))
        return request;
    const qsizetype space = request.indexOf(' ');
    return space < 0 ? QByteArray() : request.mid(space + 1);
}

} // namespace

bool isAcceptableCommandFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !openRegularFile(file))
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return isProjectExtension(suffix) || (!suffix.isEmpty() && isImportableExtension(suffix));
}

CommandPort::CommandPort(Handler& handler, QObject* parent, quint16 listenPort, const QString& runtimeFolder)
    : QObject(parent), handler(handler), port(listenPort),
      folder(runtimeFolder.isEmpty() ? SingleInstance::defaultRuntimeFolder() : runtimeFolder),
      localServer([this](const QByteArray& request) { return answer(request, Sender::ThisUser); })
{
}

CommandPort::~CommandPort()
{
    close();
}

void CommandPort::setListenPort(quint16 listen)
{
    close();
    port = listen;
}

void CommandPort::setRuntimeFolder(const QString& runtimeFolder)
{
    close();
    folder = runtimeFolder;
}

QString CommandPort::localServerPath(const QString& runtimeFolder)
{
    return QDir(runtimeFolder).filePath(QStringLiteral("CorvaneCommands.socket"));
}

QString CommandPort::localServerPath() const
{
    return localServerPath(folder);
}

bool CommandPort::isEnabled() const
{
    return handler.acceptsCommands();
}

void CommandPort::close()
{
    delete socket.data();
    localServer.close();
    bindProblem.clear();
    localProblem.clear();
}

void CommandPort::rebind()
{
    if (!isEnabled()) {
        close();
        return;
    }
    if (!socket)
        bindSocket();
    if (!localServer.isListening())
        listenLocally();
}

// Exclusively: a socket of another account could otherwise share the port
// and take the datagrams meant for this program.
void CommandPort::bindSocket()
{
    auto* bound = new QUdpSocket(this);
    if (!bound->bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress)) {
        note(bindProblem, tr("The command port cannot listen on 127.0.0.1:%1 (%2). Another program may hold "
                             "it; programs that send commands there would reach that program instead.")
                              .arg(port)
                              .arg(bound->errorString()));
        delete bound;
        return;
    }
    socket = bound;
    note(bindProblem, QString());
}

void CommandPort::listenLocally()
{
    const QString path = localServerPath();
    const bool listening = localServer.listen(path);
    note(localProblem, listening ? QString()
                                 : tr("The command socket %1 cannot be opened: %2.").arg(path, localServer.errorString()));
}

// Keeps the text and logs it when it is new, so a door that stays shut is
// reported once and not on every tick.
void CommandPort::note(QString& slot, const QString& text)
{
    if (text == slot)
        return;
    slot = text;
    if (!text.isEmpty())
        qWarning().noquote() << text;
}

QString CommandPort::problem() const
{
    QStringList problems;
    for (const QString* text : {&bindProblem, &localProblem}) {
        if (!text->isEmpty())
            problems << *text;
    }
    return problems.join(u'\n');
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
        bool isIPv4 = false;
        const quint32 ipv4 = datagram.senderAddress().toIPv4Address(&isIPv4);
        if (!isIPv4 || ipv4 != QHostAddress(QHostAddress::LocalHost).toIPv4Address())
            continue;
        if (datagram.data().size() > maxDatagramBytes)
            continue;
        const QByteArray reply = answer(datagram.data(), Sender::Unproven);
        ++answered;
        if (socket)
            socket->writeDatagram(datagram.makeReply(reply));
    }
    return answered;
}

QByteArray CommandPort::answer(const QByteArray& request, Sender sender)
{
    return execute(withoutKeyPrefix(request), sender);
}

QByteArray CommandPort::execute(const QByteArray& command, Sender sender)
{
    if (command == "PING")
        return answerOk;
    if (handler.modalDialogOpen())
        return answerRefused;
    if (sender == Sender::Unproven && isActing(command)) {
        if (!refusalLogged)
            qWarning("Refused an acting command over UDP: only the local socket %s takes them (logged once)",
                     qUtf8Printable(localServerPath()));
        refusalLogged = true;
        return answerRefused;
    }
    if (command == "START")
        return served(handler.startJob());
    if (command == "STATUS")
        return served(handler.driverIdle());
    if (command == "CLOSE") {
        handler.closeWindow();
        return answerOk;
    }
    if (command == "FORCECLOSE")
        return served(handler.forceCloseWindow());
    const int colon = command.indexOf(':');
    if (colon < 0)
        return answerUnknown;
    const QByteArray verb = command.left(colon + 1);
    const QString argument = QString::fromUtf8(command.mid(colon + 1));
    if (verb == "LASER:")
        return served(handler.selectDevice(argument));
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
        return served(handler.forceLoadFile(path));
    if (verb == "LOADFILE:")
        handler.loadFile(path);
    else
        handler.importFile(path);
    return answerOk;
}

