#include "base/DebugLogFlag.h"
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include "ScopedVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {
// Keeps the test output quiet: the log handler passes every message on to this.
void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Installs the log handler over a silent one and restores the previous
// handler and a closed log afterwards.
class DebugLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = qInstallMessageHandler(discardMessage);
        installLogMessageHandler();
    }
    void TearDown() override
    {
        setDebugLogEnabled(false);
        qInstallMessageHandler(saved);
    }

    QStringList logLines() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        EXPECT_EQ(lines.takeLast(), QString()) << "the file ends with a whole line";
        return lines;
    }

    // The desktop's documents folder, as its user-dirs file names it.
    void writeUserDirs(const QString& documents)
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath("config")));
        QFile dirs(folder.filePath("config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }

    QTemporaryDir folder;
    const QString path = folder.filePath("CorvaneLog.txt");
    ScopedVariable configHome{"XDG_CONFIG_HOME", folder.filePath("config").toUtf8()};
    QtMessageHandler saved = nullptr;
};

const QString timePattern = QStringLiteral(R"(\d\d:\d\d:\d\d\.\d{3})");
} // namespace

TEST_F(DebugLogTest, LinesStayWholeWhileThreadsLogAndTheLogIsSwitched)
{
    setDebugLogEnabled(true, path);
    ASSERT_TRUE(debugLogFlag());

    constexpr int linesPerThread = 10000;
    std::atomic<int> running{2};
    std::atomic<int> logged{0};
    auto writer = [&running, &logged](int id) {
        for (int i = 0; i < linesPerThread; ++i) {
            qDebug("worker %d line %d payload-%s", id, i, "0123456789abcdefghijklmnopqrstuvwxyz");
            if (i == 0)
                ++logged;
        }
        --running;
    };
    std::thread first(writer, 1);
    std::thread second(writer, 2);
    // The first line of each worker goes out while the log is surely on; a
    // loaded machine may otherwise run every later line in an off moment.
    while (logged.load() < 2)
        std::this_thread::yield();
    while (running.load() > 0) {
        setDebugLogEnabled(false);
        std::this_thread::yield();
        setDebugLogEnabled(true, path);
    }
    first.join();
    second.join();
    setDebugLogEnabled(false);

    const QRegularExpression header("^" + timePattern + R"(  D: "[^"]*"   "\w{3} \w{3} \d{1,2} \d{4}"( \(.*:\d+\))?$)");
    const QRegularExpression workerLine("^" + timePattern +
                                        R"(  D: worker [12] line \d+ payload-0123456789abcdefghijklmnopqrstuvwxyz)"
                                        R"(( \(.*:\d+\))?$)");
    const QRegularExpression pathLine("^" + timePattern + "  I: Debug log: " +
                                      QRegularExpression::escape(path) + R"(( \(.*:\d+\))?$)");
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(header.match(lines.first()).hasMatch()) << lines.first().toStdString();
    bool sawWorkerLine = false;
    for (const QString& line : lines) {
        const bool isWorker = workerLine.match(line).hasMatch();
        sawWorkerLine |= isWorker;
        ASSERT_TRUE(isWorker || header.match(line).hasMatch() || pathLine.match(line).hasMatch())
            << line.toStdString();
    }
    EXPECT_TRUE(sawWorkerLine);
}

TEST_F(DebugLogTest, LevelLettersAndSwitchingOffKeepsTheFile)
{
    setDebugLogEnabled(true, path);
    qWarning("first run warning");
    setDebugLogEnabled(false);
    qCritical("while off");
    setDebugLogEnabled(true, path);
    qInfo("second run info ä");
    qCritical("second run critical");
    setDebugLogEnabled(false);

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 7);
    const QString opened = "I: Debug log: " + QRegularExpression::escape(path);
    const QStringList expected = {R"(D: "[^"]*"   ".*")", opened, "W: first run warning", R"(D: "[^"]*"   ".*")",
                                  opened, "I: second run info ä", "C: second run critical"};
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpression form("^" + timePattern + "  " + expected.at(i) + R"(( \(.*:\d+\))?$)");
        EXPECT_TRUE(form.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
    }
}

// The log is the owner's alone, also when an older run left it readable by others.
TEST_F(DebugLogTest, TheFileIsReadableByItsOwnerOnly)
{
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    setDebugLogEnabled(true, path);
    ASSERT_TRUE(debugLogFlag());
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    setDebugLogEnabled(false);
    QFile::remove(path);
    setDebugLogEnabled(true, path);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner) << "a new file";
}

// "-d" in a home without a documents folder: the folder is made and the log
// goes there; where it cannot be made, the log goes to the settings folder.
TEST_F(DebugLogTest, AMissingDocumentsFolderIsMadeOrTheSettingsFolderTakesTheLog)
{
    const QString settings = folder.filePath("settings");
    const QStringList arguments = {"Corvane", "--prefsdir", settings};
    const QString documents = folder.filePath("home/Documents");
    writeUserDirs(documents);
    EXPECT_EQ(debugLogFilePath(arguments), QDir(documents).filePath("CorvaneLog.txt"));
    EXPECT_TRUE(QFileInfo(documents).isDir());

    // A file where the documents folder should be: no folder can be made there.
    const QString blocked = folder.filePath("blocked");
    ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly));
    writeUserDirs(blocked + "/Documents");
    const QString log = debugLogFilePath(arguments);
    EXPECT_EQ(log, QDir(settings).filePath("CorvaneLog.txt"));
    setDebugLogEnabled(true, QString(), arguments);
    EXPECT_TRUE(debugLogFlag());
    setDebugLogEnabled(false);
    EXPECT_TRUE(QFileInfo(log).isFile());
}

TEST_F(DebugLogTest, UnopenableFileLeavesTheLogOff)
{
    setDebugLogEnabled(true, folder.filePath("missing-folder/CorvaneLog.txt"));
    EXPECT_FALSE(debugLogFlag());
}
