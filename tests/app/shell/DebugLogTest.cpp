#include "base/DebugLogFlag.h"
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include <QFile>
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

    QTemporaryDir folder;
    const QString path = folder.filePath("CorvaneLog.txt");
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
    auto writer = [&running](int id) {
        for (int i = 0; i < linesPerThread; ++i)
            qDebug("worker %d line %d payload-%s", id, i, "0123456789abcdefghijklmnopqrstuvwxyz");
        --running;
    };
    std::thread first(writer, 1);
    std::thread second(writer, 2);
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
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(header.match(lines.first()).hasMatch()) << lines.first().toStdString();
    bool sawWorkerLine = false;
    for (const QString& line : lines) {
        const bool isWorker = workerLine.match(line).hasMatch();
        sawWorkerLine |= isWorker;
        ASSERT_TRUE(isWorker || header.match(line).hasMatch()) << line.toStdString();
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
    ASSERT_EQ(lines.size(), 5);
    const QStringList expected = {R"(D: "[^"]*"   ".*")", "W: first run warning", R"(D: "[^"]*"   ".*")",
                                  "I: second run info ä", "C: second run critical"};
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpression form("^" + timePattern + "  " + expected.at(i) + R"(( \(.*:\d+\))?$)");
        EXPECT_TRUE(form.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
    }
}

TEST_F(DebugLogTest, UnopenableFileLeavesTheLogOff)
{
    setDebugLogEnabled(true, folder.filePath("missing-folder/CorvaneLog.txt"));
    EXPECT_FALSE(debugLogFlag());
}
