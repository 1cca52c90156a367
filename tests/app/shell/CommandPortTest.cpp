#include "CommandPortLink.h"
#include "FifoWatchdog.h"
#include "MessageCapture.h"
#include "RecordingCommandHandler.h"
#include "SocketFolder.h"
#include "TestFiles.h"
#include "shell/CommandPort.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A port over a recording handler, answering on loopback
// ports of its own and keeping its socket in a temporary runtime folder, so
// tests never meet the program's.
class CommandPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(runtime.isValid());
        listenPort = CommandPortLink::freePort();
        port = std::make_unique<CommandPort>(handler, nullptr, listenPort, runtime.path());
        port->rebind();
        ASSERT_TRUE(port->isBound());
        ASSERT_TRUE(port->isListeningLocally());
    }

    QString file(const QString& name)
    {
        const QString path = temp.filePath(name);
        writeTestFile(path, "<x/>");
        return path;
    }

    // Sends the datagram as it stands and returns the port's answer.
    QByteArray askOverUdp(const QByteArray& datagram)
    {
        link.send(datagram, listenPort);
        if (!QTest::qWaitFor([&] { return port->readPending() > 0; }, 5000))
            return "(not read)";
        return link.answer();
    }

    // Sends the command on the user's own local socket.
    QByteArray ask(const QByteArray& command) { return askLocalSocket(port->localServerPath(), command); }

    QTemporaryDir temp;
    SocketFolder runtime;
    quint16 listenPort = 0;
    CommandPortLink link;
    std::unique_ptr<CommandPort> port;
    RecordingCommandHandler handler;
};

TEST_F(CommandPortTest, AnswersEachCommandAsItCanBeServed)
{
    const QString project = file("part.qvpj2");
    const QString upperProject = file("PART.QVPJ2");
    const QString art = file("logo.png");
    const QString unknownKind = file("notes.txt");
    struct Case {
        QByteArray command;
        bool idle;
        bool copyAside;
        QByteArray answer;
        QString call; // empty: no hook runs
    };
    const Case cases[] = {
        {"PING", true, true, "OK", ""},
        {"XYZ", true, true, "?", ""},
        {"OPEN:" + project.toUtf8(), true, true, "?", ""},
        {"LOADFILE:" + project.toUtf8(), true, true, "OK", "load " + project},
        {"LOADFILE:" + upperProject.toUtf8(), true, true, "OK", "load " + upperProject},
        {"LOADFILE:" + art.toUtf8(), true, true, "OK", "load " + art},
        {"LOADFILE:" + unknownKind.toUtf8(), true, true, "!", ""},
        {"LOADFILE:" + temp.filePath("missing.qvpj2").toUtf8(), true, true, "!", ""},
        {"LOADFILE:" + temp.path().toUtf8(), true, true, "!", ""},
        {"LOADFILE:", true, true, "!", ""},
        {"IMPORT:" + art.toUtf8(), true, true, "OK", "import " + art},
        {"FORCELOAD:" + project.toUtf8(), true, true, "OK", "forceload " + project},
        {"FORCELOAD:" + project.toUtf8(), true, false, "!", "forceload " + project},
        {"LASER:GRBL", true, true, "OK", "laser GRBL"},
        {"LASER:Nobody", true, true, "!", "laser Nobody"},
        {"START", true, true, "OK", "start"},
        {"START", false, true, "!", "start"},
        {"STATUS", true, true, "OK", ""},
        {"STATUS", false, true, "!", ""},
        {"CLOSE", true, true, "OK", "close"},
        {"FORCECLOSE", true, true, "OK", "forceclose"},
        {"FORCECLOSE", true, false, "!", "forceclose"},
    };
    for (const Case& c : cases) {
        handler.calls.clear();
        handler.idle = c.idle;
        handler.copyAsideWorks = c.copyAside;
        EXPECT_EQ(ask(c.command), c.answer) << c.command.toStdString();
        EXPECT_EQ(handler.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call}) << c.command.toStdString();
    }
}

TEST_F(CommandPortTest, AFifoOrDeviceIsRefusedWithoutBlocking)
{
    FifoWatchdog watchdog(temp.filePath("pipe.qvpj2"));
    ASSERT_TRUE(watchdog.made());
    const QString fifo = temp.filePath("pipe.qvpj2");
    EXPECT_FALSE(isAcceptableCommandFile(fifo));
    EXPECT_FALSE(isAcceptableCommandFile("/dev/null"));
    EXPECT_EQ(ask("LOADFILE:" + fifo.toUtf8()), "!");
    EXPECT_EQ(ask("IMPORT:" + fifo.toUtf8()), "!");
    EXPECT_EQ(ask("FORCELOAD:" + fifo.toUtf8()), "!");
    EXPECT_TRUE(handler.calls.isEmpty());
    EXPECT_EQ(ask("PING"), "OK") << "the port still answers";
    EXPECT_FALSE(watchdog.releasedABlockedReader());
}

TEST_F(CommandPortTest, WhileAModalDialogRunsOnlyPingIsServed)
{
    handler.modal = true;
    for (const QByteArray& command : {"LOADFILE:" + file("part.qvpj2").toUtf8(), QByteArray("START"),
                                     QByteArray("STATUS"), QByteArray("CLOSE"), QByteArray("XYZ")})
        EXPECT_EQ(ask(command), "!") << command.toStdString();
    EXPECT_TRUE(handler.calls.isEmpty());
    EXPECT_EQ(ask("PING"), "OK");
}

TEST_F(CommandPortTest, OversizedDatagramsAreDroppedUnanswered)
{
    link.send("LOADFILE:" + QByteArray(CommandPort::maxDatagramBytes, 'a'), listenPort);
    EXPECT_EQ(askOverUdp("PING"), "OK");
    EXPECT_FALSE(link.hasAnswer()) << "the oversized datagram was answered";
    EXPECT_TRUE(handler.calls.isEmpty());
}

TEST_F(CommandPortTest, TakesDatagramsOnlyFrom127001AndOnlyWhileAllowed)
{
    // Bound to 127.0.0.1 alone: another loopback address does not reach it.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.2"), 0));
    stranger.writeDatagram("STATUS", QHostAddress("127.0.0.2"), listenPort);
    // From another address: dropped unanswered.
    stranger.writeDatagram("PING", QHostAddress(QHostAddress::LocalHost), listenPort);
    EXPECT_EQ(askOverUdp("PING"), "OK");
    EXPECT_FALSE(link.hasAnswer());
    EXPECT_FALSE(stranger.hasPendingDatagrams());
    EXPECT_TRUE(handler.calls.isEmpty());

    handler.enabled = false;
    port->rebind();
    EXPECT_FALSE(port->isBound());
    QUdpSocket afterwards;
    EXPECT_TRUE(afterwards.bind(QHostAddress(QHostAddress::LocalHost), listenPort)) << "still listening";
    afterwards.close();
    EXPECT_EQ(port->readPending(), 0);

    handler.enabled = true;
    port->rebind();
    EXPECT_TRUE(port->isBound());
    EXPECT_EQ(askOverUdp("PING"), "OK");
}

// Another account may hold the UDP port before the program does and read
// what clients send there, so no datagram acts: not without a key, not with
// one (clients of earlier versions put "TOKEN:<key> " first).
TEST_F(CommandPortTest, OverUdpActingCommandsAreRefusedKeyOrNot)
{
    const QString project = file("part.qvpj2");
    const QByteArray anyKey = QByteArray(64, 'a');
    const QByteArray acting[] = {"LOADFILE:" + project.toUtf8(), "FORCELOAD:" + project.toUtf8(),
                                 "IMPORT:" + project.toUtf8(), "LASER:GRBL", "START", "CLOSE", "FORCECLOSE"};
    MessageCapture log;
    for (const QByteArray& command : acting) {
        for (const QByteArray& datagram : {command, "TOKEN:" + anyKey + " " + command, "TOKEN: " + command})
            EXPECT_EQ(askOverUdp(datagram), "!") << datagram.toStdString();
    }
    EXPECT_TRUE(handler.calls.isEmpty()) << handler.calls.join(", ").toStdString();
    const QStringList refusals = log.messages().filter("only the local socket");
    ASSERT_EQ(refusals.size(), 1) << "the refusal is logged once";
    EXPECT_TRUE(refusals[0].contains(port->localServerPath())) << refusals[0].toStdString();

    // Asking is answered; an unknown command stays unknown.
    EXPECT_EQ(askOverUdp("PING"), "OK");
    EXPECT_EQ(askOverUdp("STATUS"), "OK");
    handler.idle = false;
    EXPECT_EQ(askOverUdp("STATUS"), "!");
    EXPECT_EQ(askOverUdp("XYZ"), "?");
    EXPECT_EQ(askOverUdp("TOKEN:" + anyKey + " PING"), "OK");
    EXPECT_TRUE(handler.calls.isEmpty());

    // The user's own socket takes them.
    handler.idle = true;
    EXPECT_EQ(ask("START"), "OK");
    EXPECT_EQ(ask("LOADFILE:" + project.toUtf8()), "OK");
    EXPECT_EQ(handler.calls, QStringList({"start", "load " + project}));
}

// Answers go back to where each datagram came from, not to a fixed port
// another account could hold.
TEST_F(CommandPortTest, RepliesGoToTheSendersOwnPort)
{
    CommandPortLink other;
    other.send("PING", listenPort);
    link.send("STATUS", listenPort);
    int answered = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (answered += port->readPending()) == 2; }, 5000));
    EXPECT_EQ(other.answer(), "OK");
    EXPECT_EQ(link.answer(), "OK");
    EXPECT_FALSE(other.hasAnswer());
    EXPECT_FALSE(link.hasAnswer());
}

TEST_F(CommandPortTest, TheLocalSocketTakesEveryCommandWithoutTheKey)
{
    const QString path = port->localServerPath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), runtime.path());
    EXPECT_EQ(modeOf(path) & 077, 0) << "the socket file is this user's only";
    const QString project = file("part.qvpj2");
    EXPECT_EQ(askLocalSocket(path, "START"), "OK");
    EXPECT_EQ(askLocalSocket(path, "LOADFILE:" + project.toUtf8()), "OK");
    EXPECT_EQ(askLocalSocket(path, "TOKEN:" + QByteArray(64, 'a') + " CLOSE"), "OK")
        << "an earlier client's key prefix is ignored";
    EXPECT_EQ(askLocalSocket(path, "PING"), "OK");
    EXPECT_EQ(askLocalSocket(path, "XYZ"), "?");
    EXPECT_EQ(handler.calls, QStringList({"start", "load " + project, "close"}));

    handler.modal = true;
    EXPECT_EQ(askLocalSocket(path, "START"), "!");
    handler.modal = false;

    handler.enabled = false;
    port->rebind();
    EXPECT_FALSE(port->isListeningLocally());
    EXPECT_FALSE(QFile::exists(path));
}

// A socket file left by a killed copy is taken over; one another running
// copy listens at is left to it.
TEST_F(CommandPortTest, TheLocalSocketTakesOverOnlyAStaleSocketFile)
{
    const QString path = port->localServerPath();
    CommandPort second(handler, nullptr, CommandPortLink::freePort(), runtime.path());
    MessageCapture log;
    second.rebind();
    EXPECT_FALSE(second.isListeningLocally());
    EXPECT_TRUE(second.problem().contains(path));
    EXPECT_EQ(askLocalSocket(path, "PING"), "OK") << "the first copy still listens";
    second.setRuntimeFolder(runtime.path()); // closes what the second copy opened
    EXPECT_EQ(askLocalSocket(path, "PING"), "OK") << "the second copy left the first one's socket alone";

    port.reset();
    QLocalServer stale;
    ASSERT_TRUE(stale.listen(path));
    // Closing a server removes its file: leave one behind as a killed copy does.
    const QString kept = runtime.filePath("kept.socket");
    ASSERT_TRUE(QFile::rename(path, kept));
    stale.close();
    ASSERT_TRUE(QFile::rename(kept, path));
    second.rebind();
    EXPECT_TRUE(second.isListeningLocally());
    EXPECT_EQ(askLocalSocket(path, "PING"), "OK");
}

// The port is held exclusively; a bind that fails (another program holds
// 127.0.0.1 or every address at that port) is reported once, in problem()
// and the log, and tried again.
TEST(CommandPortBind, AFailedBindIsReportedOnceAndTriedAgain)
{
    SocketFolder runtime;
    for (const QHostAddress& holderAddress : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::AnyIPv4)}) {
        const quint16 listenPort = CommandPortLink::freePort();
        auto holder = std::make_unique<QUdpSocket>();
        ASSERT_TRUE(holder->bind(holderAddress, listenPort));
        RecordingCommandHandler handler;
        CommandPort port(handler, nullptr, listenPort, runtime.path());
        MessageCapture log;
        for (int tick = 0; tick < 3; ++tick)
            port.rebind();
        EXPECT_FALSE(port.isBound());
        EXPECT_TRUE(port.problem().contains(QStringLiteral("127.0.0.1:%1").arg(listenPort)))
            << port.problem().toStdString();
        EXPECT_EQ(log.messages().filter(QStringLiteral("127.0.0.1:%1").arg(listenPort)).size(), 1);
        EXPECT_EQ(port.readPending(), 0);
        holder.reset();
        port.rebind();
        EXPECT_TRUE(port.isBound());
        EXPECT_TRUE(port.problem().isEmpty()) << port.problem().toStdString();

        QUdpSocket thief;
        EXPECT_FALSE(thief.bind(QHostAddress(QHostAddress::LocalHost), listenPort, QAbstractSocket::ShareAddress))
            << "another socket shares the bound port";
    }
}

} // namespace
