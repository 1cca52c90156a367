// A program of another account against the command port: it binds the UDP
// port before the program does, keeps what a client sends there, lets go,
// waits until the program holds the port and sends it again; then it tries the
// program's local socket. It is tests/data/shell/command-port-squatter.py. The
// CTest entry "AsUnprivilegedUser" (tests/run-as-test-user) runs this case as
// root with CORVANE_TEST_USER naming an unprivileged account, under which the
// squatter runs (setpriv), handed its script's text, since the account may not
// pass the folders above the checkout; elsewhere the squatter runs as this user
// and the socket, whose peer check this user passes, is left out.
#include "CommandPortLink.h"
#include "MessageCapture.h"
#include "RecordingCommandHandler.h"
#include "SocketFolder.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "shell/CommandPort.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the squatter's output until it holds the line; false when it ends first.
bool squatterSaid(QProcess& squatter, QByteArray& output, const QByteArray& line)
{
    while (!output.contains(line + '\n')) {
        if (!squatter.waitForReadyRead(15000))
            return false;
        output += squatter.readAllStandardOutput();
    }
    return true;
}

// What a client of this user sends for START: clients written for earlier
// versions put the key kept in the runtime folder first, when there is one.
QByteArray clientStart(const QString& runtimeFolder)
{
    const QString keyFile = runtimeFolder + QStringLiteral("/CorvaneCommandPort.token");
    if (!QFile::exists(keyFile))
        return "START";
    return "TOKEN:" + readTestFile(keyFile).trimmed() + " START";
}

} // namespace

TEST(CommandPortSquatter, AnotherAccountThatHeldThePortFirstStartsNoJob)
{
    const QString account = qEnvironmentVariable("CORVANE_TEST_USER");
    const bool anotherAccount = !account.isEmpty() && ::geteuid() == 0;
    SocketFolder runtime;
    ASSERT_TRUE(runtime.isValid());
    // Others may pass through the folder, as a careless one lets them.
    if (anotherAccount) {
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    }
    const quint16 listenPort = CommandPortLink::freePort();
    RecordingCommandHandler program;
    CommandPort port(program, nullptr, listenPort, runtime.path());

    const QString script = testpaths::testData(QStringLiteral("shell/command-port-squatter.py"));
    QProcess squatter;
    squatter.setProcessChannelMode(QProcess::SeparateChannels);
    if (anotherAccount) {
        squatter.start(QStringLiteral("setpriv"),
                       {"--reuid=" + account, "--regid=" + account, QStringLiteral("--clear-groups"),
                        QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), QString::fromUtf8(readTestFile(script)),
                        QString::number(listenPort), port.localServerPath()});
    } else {
        squatter.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(listenPort)});
    }
    QByteArray said;
    ASSERT_TRUE(squatterSaid(squatter, said, "bound")) << said.toStdString()
                                                        << squatter.readAllStandardError().toStdString();

    MessageCapture log;
    port.rebind();
    ASSERT_FALSE(port.isBound()) << "the squatter holds the port";
    ASSERT_TRUE(port.isListeningLocally());
    // The socket file lets others in too: the peer's user id still keeps them out.
    if (anotherAccount) {
        ASSERT_EQ(::chmod(QFile::encodeName(port.localServerPath()).constData(), 0777), 0);
    }

    CommandPortLink client;
    client.send(clientStart(runtime.path()), listenPort);
    ASSERT_TRUE(squatterSaid(squatter, said, "captured")) << said.toStdString();
    port.rebind();
    ASSERT_TRUE(port.isBound()) << "the program takes the port the squatter let go";

    squatter.write("go\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            port.readPending();
            return squatter.state() == QProcess::NotRunning;
        },
        30000));
    said += squatter.readAllStandardOutput();
    EXPECT_EQ(squatter.exitCode(), 0) << squatter.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains("udp !\n")) << said.toStdString();
    if (anotherAccount) {
        EXPECT_TRUE(said.contains("socket ")) << said.toStdString();
        EXPECT_FALSE(said.contains("socket OK")) << said.toStdString();
        EXPECT_FALSE(log.messages().filter(QStringLiteral("another user")).isEmpty())
            << log.messages().join(u'\n').toStdString();
    }
    EXPECT_TRUE(program.calls.isEmpty()) << program.calls.join(", ").toStdString();
}
