#include "CommandPortLink.h"
#include "TestFiles.h"
#include "shell/CommandPort.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A port whose hooks note what they were asked, answering on loopback
// ports of its own so tests never meet the program's 19840.
class CommandPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        listenPort = CommandPortLink::freePort();
        CommandPort::Hooks hooks;
        hooks.enabled = [this] { return enabled; };
        hooks.modalOpen = [this] { return modal; };
        hooks.loadFile = [this](const QString& path) { calls.append("load " + path); };
        hooks.forceLoad = [this](const QString& path) {
            calls.append("forceload " + path);
            return copyAsideWorks;
        };
        hooks.importFile = [this](const QString& path) { calls.append("import " + path); };
        hooks.selectDevice = [this](const QString& name) {
            calls.append("laser " + name);
            return name == "GRBL";
        };
        hooks.start = [this] {
            calls.append("start");
            return driverIdle;
        };
        hooks.driverIdle = [this] { return driverIdle; };
        hooks.close = [this] { calls.append("close"); };
        hooks.forceClose = [this] {
            calls.append("forceclose");
            return copyAsideWorks;
        };
        port = std::make_unique<CommandPort>(std::move(hooks), nullptr, listenPort, link.replyPort());
        port->rebind();
        ASSERT_TRUE(port->isBound());
    }

    QString file(const QString& name)
    {
        const QString path = temp.filePath(name);
        writeTestFile(path, "<x/>");
        return path;
    }

    // Sends the command and returns the port's answer.
    QByteArray ask(const QByteArray& command)
    {
        link.send(command, listenPort);
        if (!QTest::qWaitFor([&] { return port->readPending() > 0; }, 5000))
            return "(not read)";
        return link.answer();
    }

    QTemporaryDir temp;
    quint16 listenPort = 0;
    CommandPortLink link;
    std::unique_ptr<CommandPort> port;
    bool enabled = true;
    bool modal = false;
    bool copyAsideWorks = true;
    bool driverIdle = true;
    QStringList calls;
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
        calls.clear();
        driverIdle = c.idle;
        copyAsideWorks = c.copyAside;
        EXPECT_EQ(ask(c.command), c.answer) << c.command.toStdString();
        EXPECT_EQ(calls, c.call.isEmpty() ? QStringList() : QStringList{c.call}) << c.command.toStdString();
    }
}

TEST_F(CommandPortTest, AFifoOrDeviceIsRefusedWithoutOpeningIt)
{
    const QString fifo = temp.filePath("pipe.qvpj2");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(isAcceptableCommandFile(fifo));
    EXPECT_FALSE(isAcceptableCommandFile("/dev/null"));
    EXPECT_EQ(ask("LOADFILE:" + fifo.toUtf8()), "!");
    EXPECT_EQ(ask("IMPORT:" + fifo.toUtf8()), "!");
    EXPECT_EQ(ask("FORCELOAD:" + fifo.toUtf8()), "!");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(ask("PING"), "OK") << "the port still answers";
}

TEST_F(CommandPortTest, WhileAModalDialogRunsOnlyPingIsServed)
{
    modal = true;
    for (const QByteArray& command : {"LOADFILE:" + file("part.qvpj2").toUtf8(), QByteArray("START"),
                                     QByteArray("STATUS"), QByteArray("CLOSE"), QByteArray("XYZ")})
        EXPECT_EQ(ask(command), "!") << command.toStdString();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(ask("PING"), "OK");
}

TEST_F(CommandPortTest, OversizedDatagramsAreDroppedUnanswered)
{
    link.send("LOADFILE:" + QByteArray(CommandPort::maxDatagramBytes, 'a'), listenPort);
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_FALSE(link.hasAnswer()) << "the oversized datagram was answered";
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(CommandPortTest, TakesDatagramsOnlyFrom127001AndOnlyWhileAllowed)
{
    // Bound to 127.0.0.1 alone: another loopback address does not reach it.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.2"), 0));
    stranger.writeDatagram("LOADFILE:" + file("a.qvpj2").toUtf8(), QHostAddress("127.0.0.2"), listenPort);
    // From another address: dropped unanswered.
    stranger.writeDatagram("CLOSE", QHostAddress(QHostAddress::LocalHost), listenPort);
    EXPECT_EQ(ask("PING"), "OK");
    EXPECT_FALSE(link.hasAnswer());
    EXPECT_FALSE(stranger.hasPendingDatagrams());
    EXPECT_TRUE(calls.isEmpty());

    enabled = false;
    port->rebind();
    EXPECT_FALSE(port->isBound());
    QUdpSocket afterwards;
    EXPECT_TRUE(afterwards.bind(QHostAddress(QHostAddress::LocalHost), listenPort)) << "still listening";
    afterwards.close();
    EXPECT_EQ(port->readPending(), 0);

    enabled = true;
    port->rebind();
    EXPECT_TRUE(port->isBound());
    EXPECT_EQ(ask("PING"), "OK");
}

TEST(CommandPortBind, AFailedBindIsSilentAndTriedAgain)
{
    const quint16 listenPort = CommandPortLink::freePort();
    auto holder = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(holder->bind(QHostAddress(QHostAddress::LocalHost), listenPort));
    CommandPort::Hooks hooks;
    hooks.enabled = [] { return true; };
    CommandPort port(hooks, nullptr, listenPort, listenPort + 1);
    port.rebind();
    EXPECT_FALSE(port.isBound());
    EXPECT_EQ(port.readPending(), 0);
    holder.reset();
    port.rebind();
    EXPECT_TRUE(port.isBound());
}

} // namespace
