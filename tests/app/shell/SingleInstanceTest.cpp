#include "shell/CommandLine.h"
#include "TestPaths.h"
#include "shell/SingleInstance.h"

#include "SocketFolder.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {
void createFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
}

// Runs work on a thread of its own (a later start blocks while it talks)
// while this thread serves the running copy's events.
void runWhileServing(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread client([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
}

QByteArray ask(const QString& serverPath, const QByteArray& request)
{
    QByteArray reply;
    runWhileServing([&] {
        QLocalSocket socket;
        socket.connectToServer(serverPath);
        if (!socket.waitForConnected(5000))
            return;
        socket.write(request);
        socket.flush();
        while (!reply.contains('\n') && socket.waitForReadyRead(5000))
            reply += socket.readAll();
    });
    return reply;
}
} // namespace

TEST(SingleInstance, OneCopyHoldsTheLockAndTakesOnlyExistingProjectAndArtFiles)
{
    SocketFolder runtime;
    QTemporaryDir files;
    SingleInstance running(runtime.path());
    ASSERT_TRUE(running.claim());
    SingleInstance later(runtime.path());
    EXPECT_FALSE(later.claim());
    QSignalSpy received(&running, &SingleInstance::fileReceived);

    const QString project = files.filePath("job.qvpj2");
    const QString art = files.filePath("Logo.SVG");
    createFile(project);
    createFile(art);
    createFile(files.filePath("notes.txt"));
    ASSERT_TRUE(QDir(files.path()).mkdir("folder.qvpj2"));
    const QString server = SingleInstance::serverPath(runtime.path());

    struct Case {
        const char* name;
        QByteArray request;
        QByteArray answer;
        QString received;
    };
    const QList<Case> cases = {
        {"project file", "LOADFILE:" + project.toUtf8() + "\n", "OK\n", project},
        {"art file, extension in capitals", "LOADFILE:" + art.toUtf8() + "\n", "OK\n", art},
        {"other extension", "LOADFILE:" + files.filePath("notes.txt").toUtf8() + "\n", "!\n", ""},
        {"folder", "LOADFILE:" + files.filePath("folder.qvpj2").toUtf8() + "\n", "!\n", ""},
        {"missing file", "LOADFILE:" + files.filePath("gone.qvpj2").toUtf8() + "\n", "!\n", ""},
        {"relative path", "LOADFILE:job.qvpj2\n", "!\n", ""},
        {"unknown command", "PING\n", "?\n", ""},
        {"overlong request", QByteArray(70 * 1024, 'x'), "!\n", ""},
    };
    for (const Case& c : cases) {
        received.clear();
        EXPECT_EQ(ask(server, c.request), c.answer) << c.name;
        if (c.received.isEmpty()) {
            EXPECT_TRUE(received.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(received.size(), 1) << c.name;
            EXPECT_EQ(received.first().first().toString(), c.received) << c.name;
        }
    }

    running.release();
    EXPECT_TRUE(later.claim());
}

TEST(SingleInstance, ForwarderHandsOverOnlyAnExistingFile)
{
    SocketFolder runtime;
    QTemporaryDir files;
    SingleInstance running(runtime.path());
    ASSERT_TRUE(running.claim());
    QSignalSpy received(&running, &SingleInstance::fileReceived);
    const QString project = files.filePath("job.qvpj2");
    createFile(project);
    createFile(files.filePath("Laser1"));

    struct Case {
        QStringList arguments;
        bool forwarded;
    };
    const QList<Case> cases = {
        {{"prog", project}, true},
        {{"prog", "--devname", files.filePath("Laser1")}, false},
        {{"prog", files.filePath("Laser1")}, false}, // refused by the running copy: no extension
        {{"prog", "-d", project}, false},
        {{"prog", files.filePath("missing.qvpj2")}, false},
        {{"prog"}, false},
    };
    for (const Case& c : cases) {
        received.clear();
        bool forwarded = false;
        runWhileServing([&] { forwarded = forwardToRunningInstance(CommandLine::parse(c.arguments), runtime.path()); });
        EXPECT_EQ(forwarded, c.forwarded) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(received.size(), c.forwarded ? 1 : 0) << c.arguments.join(' ').toStdString();
    }

    QTemporaryDir empty;
    bool forwarded = true;
    runWhileServing([&] { forwarded = forwardToRunningInstance(CommandLine::parse({"prog", project}), empty.path(), 300); });
    EXPECT_FALSE(forwarded) << "nobody listens";
}

// A running copy whose event loop is held up (a long task, its own start)
// answers late: the later start waits for that answer, past the time it may
// take to connect, and gives up only when the connection ends without one.
TEST(SingleInstance, ForwarderWaitsForABusyCopysAnswerUntilTheConnectionEnds)
{
    SocketFolder runtime;
    QTemporaryDir files;
    const QString project = files.filePath("job.qvpj2");
    createFile(project);
    constexpr int connectMs = 100;

    struct Case {
        const char* name;
        QByteArray answer; // empty: the copy closes the connection unanswered
        bool forwarded;
    };
    const Case cases[] = {
        {"takes the file late", "OK\n", true},
        {"refuses it late", "!\n", false},
        {"ends without answering", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalServer running;
        ASSERT_TRUE(running.listen(SingleInstance::serverPath(runtime.path()))) << running.errorString().toStdString();
        std::atomic<bool> forwarded{!c.forwarded};
        std::thread later(
            [&] { forwarded = forwardToRunningInstance(CommandLine::parse({"prog", project}), runtime.path(), connectMs); });
        if (!running.waitForNewConnection(20000)) {
            later.join();
            FAIL() << "the later start did not connect";
        }
        std::unique_ptr<QLocalSocket> peer(running.nextPendingConnection());
        QByteArray request;
        while (!request.contains('\n') && peer->waitForReadyRead(20000))
            request += peer->readAll();
        EXPECT_EQ(request, "LOADFILE:" + project.toUtf8() + "\n");
        // The later start connected before it sent this: its time to connect
        // is over once as long again has passed since.
        QDeadlineTimer pastConnecting(connectMs);
        while (!pastConnecting.hasExpired())
            QThread::msleep(10);
        if (c.answer.isEmpty()) {
            peer->abort();
        } else {
            peer->write(c.answer);
            peer->waitForBytesWritten(20000);
        }
        later.join();
        EXPECT_EQ(forwarded, c.forwarded);
        running.close();
    }
}

namespace {
// The real program on a virtual X display, with its own runtime, home and
// configuration folders, so that its copies meet only each other.
class RealProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";

        ASSERT_TRUE(QDir().mkpath(home.filePath("Documents")));
        ASSERT_TRUE(QDir().mkpath(home.filePath("work")));
        environment = xvfb.environmentFor(QProcessEnvironment::systemEnvironment());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        environment.remove("QV_SETTINGSFOLDER");
        environment.remove("SESSION_MANAGER");
    }

    void TearDown() override
    {
        for (QProcess* copy : copies) {
            copy->kill();
            copy->waitForFinished();
            delete copy;
        }
    }

    QProcess* start(const QStringList& arguments)
    {
        auto* copy = new QProcess;
        copies.append(copy);
        copy->setProcessEnvironment(environment);
        copy->setWorkingDirectory(home.filePath("work"));
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy->start(testpaths::program(), arguments);
        EXPECT_TRUE(copy->waitForStarted());
        return copy;
    }

    QString log() const
    {
        QFile file(home.filePath("Documents/CorvaneLog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The shared debug log's lines with this text (followed by the function
    // and line of the message, if any).
    qsizetype logCount(const QString& text) const
    {
        const QRegularExpression line(QRegularExpression::escape(text) + R"(( \(.*\))?$)",
                                      QRegularExpression::MultilineOption);
        qsizetype found = 0;
        for (auto matches = line.globalMatch(log()); matches.hasNext(); matches.next())
            ++found;
        return found;
    }

    // Waits until the log holds `count` such lines, as long as the copy that
    // writes them runs: a loaded machine may take minutes to start a copy, so
    // no clock bounds this, only the copy's end (and the run's hang limit).
    bool logReaches(const QString& text, int count, const QProcess* writer)
    {
        while (logCount(text) < count) {
            if (writer->state() != QProcess::Running)
                return logCount(text) >= count;
            QThread::msleep(50);
        }
        return true;
    }

    // Waits until a later start (with "-d" after its file, so that it logs)
    // has ended, however long the running copy takes to answer; false as
    // soon as it goes on as a copy of its own (one start more in the log
    // than `startsBefore`) or the running copy ends.
    bool endsAfterHandingOver(QProcess* later, const QProcess* running, qsizetype startsBefore)
    {
        while (!later->waitForFinished(50)) {
            if (logCount(ownStart) > startsBefore || running->state() != QProcess::Running)
                return false;
        }
        return true;
    }

    static inline const QString ownStart = QStringLiteral("No 2nd instance detected");

    VirtualDisplay xvfb;
    SocketFolder runtime;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QList<QProcess*> copies;
};

const QString accepting = QStringLiteral("Accepting files from later starts at");
const QString windowShown = QStringLiteral("Main window shown");
const QString handedOver = QStringLiteral("File handed over by a later start: ");
} // namespace

TEST_F(RealProgram, LaterStartsHandOverTheirFileAndAKilledCopyIsReplaced)
{
    QProcess* first = start({"-d"});
    const QString socket = SingleInstance::serverPath(runtime.path());
    ASSERT_TRUE(logReaches(accepting + " " + socket, 1, first)) << log().toStdString();
    ASSERT_TRUE(logReaches(windowShown, 1, first)) << log().toStdString();

    createFile(home.filePath("work/job.qvpj2"));
    QProcess* second = start({"job.qvpj2", "-d"});
    ASSERT_TRUE(endsAfterHandingOver(second, first, 1)) << log().toStdString();
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(logReaches(handedOver + home.filePath("work/job.qvpj2"), 1, first)) << log().toStdString();

    // No file to hand over: this copy opens its own window.
    QProcess* third = start({"--devname", "Laser1", "-d"});
    EXPECT_TRUE(logReaches(windowShown, 2, third)) << log().toStdString();
    EXPECT_EQ(third->state(), QProcess::Running);
    third->kill();
    third->waitForFinished();

    // A killed copy leaves its lock and socket behind; the next start takes
    // both over. A later start while that copy is still building its window
    // waits for it to answer.
    first->kill();
    ASSERT_TRUE(first->waitForFinished());
    QProcess* fourth = start({"-d"});
    ASSERT_TRUE(logReaches(accepting + " " + socket, 2, fourth)) << log().toStdString();
    ASSERT_TRUE(logReaches(ownStart, 3, fourth)) << log().toStdString();
    QProcess* fifth = start({home.filePath("work/job.qvpj2"), "-d"});
    ASSERT_TRUE(endsAfterHandingOver(fifth, fourth, 3)) << log().toStdString();
    EXPECT_EQ(fifth->exitCode(), 0);
    EXPECT_TRUE(logReaches(handedOver + home.filePath("work/job.qvpj2"), 2, fourth)) << log().toStdString();
}
