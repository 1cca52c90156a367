#include "GlobalStateFixture.h"
#include "theme/BuildVersion.h"
#include "shell/CrashHandler.h"
#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <exception>
#include <thread>

#include <sys/stat.h>

namespace {
class NamedCommand : public UndoNode
{
public:
    explicit NamedCommand(const QString& text) : text(text) {}
    QString name() const override { return text; }
    void undo() override {}
    void redo() override {}

private:
    QString text;
};

// Keeps frames on the stack so the trace is deeper than the log takes.
[[gnu::noinline]] void crashAtDepth(int depth)
{
    if (depth > 0) {
        crashAtDepth(depth - 1);
        asm volatile(""); // not a tail call
        return;
    }
    std::raise(SIGSEGV);
}

constexpr char folderVariable[] = "CORVANE_CRASH_TEST_FOLDER";

// Death tests run in a fresh copy of the test program that repeats the test
// up to the crash; the folder for the log reaches it through the environment.
class CrashHandlerTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (!qEnvironmentVariableIsSet(folderVariable)) {
            ownFolder = true;
            qputenv(folderVariable, folder.path().toUtf8());
        }
        const QString path = qEnvironmentVariable(folderVariable);
        logPath = path + "/Corvane_Crash_Log.txt";
        notePath = path + "/settings/crash_report_pending";
    }
    void TearDown() override
    {
        if (ownFolder)
            qunsetenv(folderVariable);
        setSupportDataText(QString());
        GlobalStateFixture::TearDown();
    }

    void pushCommands()
    {
        undoHistory().push(new NamedCommand("Move Shapes"));
        undoHistory().push(new NamedCommand("Änderung Text"));
        undoHistory().push(new NamedCommand("Redone Later"));
        undoHistory().undo();
    }

    QString readLog() const
    {
        QFile file(logPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << logPath.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    static QString heading() { return "Crash Log Stack Trace for Corvane v" + appVersionText() + ":\n\n "; }

    // The trace lines between the heading and the undo stack.
    QStringList traceLines(const QString& log) const
    {
        const qsizetype end = log.indexOf("\n\nUndo Stack:");
        EXPECT_GT(end, heading().size());
        return log.mid(heading().size(), end - heading().size()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    bool ownFolder = false;
    QString logPath;
    QString notePath;
};
} // namespace

TEST_F(CrashHandlerTest, FaultWritesTheLogInItsLayoutAndExitsWithOne)
{
    pushCommands();
    EXPECT_EXIT(
        {
            installCrashHandler(logPath, notePath);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "");

    const QString log = readLog();
    EXPECT_TRUE(log.startsWith(heading())) << log.toStdString();
    const QStringList trace = traceLines(log);
    EXPECT_GE(trace.size(), 2);
    EXPECT_LE(trace.size(), 16);
    EXPECT_TRUE(log.endsWith("\n\nUndo Stack:\n\nÄnderung Text\nMove Shapes\n\nRedo Stack:\n\nRedone Later"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("Support Data:"));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QString report = takePendingCrashReport(notePath);
    EXPECT_TRUE(report.startsWith("Corvane has crashed and a crash log has been written to\n" + logPath + "\n"))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith("\n-----\n" + trace.join('\n'))) << report.toStdString();
    EXPECT_FALSE(QFile::exists(notePath));
    EXPECT_TRUE(takePendingCrashReport(notePath).isEmpty());
}

TEST_F(CrashHandlerTest, SupportDataEndsTheLogOnceSet)
{
    setSupportDataText("c3VwcG9ydA==");
    EXPECT_EXIT(
        {
            installCrashHandler(logPath, notePath);
            std::raise(SIGBUS);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(readLog().endsWith("\n\nRedo Stack:\n\n\nSupport Data:\nc3VwcG9ydA==\n\n"));
}

TEST_F(CrashHandlerTest, DeepStackGivesSixteenFrames)
{
    EXPECT_EXIT(
        {
            installCrashHandler(logPath, notePath);
            crashAtDepth(40);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(traceLines(readLog()).size(), 16);
}

TEST_F(CrashHandlerTest, TerminateAndOtherThreadsReportWithoutUndoNames)
{
    pushCommands();
    EXPECT_EXIT(
        {
            installCrashHandler(logPath, notePath);
            std::terminate();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(readLog().contains("\n\nUndo Stack:\n\nÄnderung Text\nMove Shapes"));

    // The history belongs to the GUI thread: another thread's fault leaves the names out.
    EXPECT_EXIT(
        {
            installCrashHandler(logPath, notePath);
            std::thread([] { std::raise(SIGFPE); }).join();
        },
        ::testing::ExitedWithCode(1), "");
    const QString log = readLog();
    EXPECT_TRUE(log.startsWith(heading()));
    EXPECT_TRUE(log.endsWith("\n\nUndo Stack:\n\n\nRedo Stack:\n")) << log.toStdString();
}

TEST_F(CrashHandlerTest, LogIsNotWrittenThroughALink)
{
    const QString target = QFileInfo(logPath).absolutePath() + "/elsewhere.txt";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QFile::remove(logPath);
    ASSERT_TRUE(QFile::link(target, logPath));
    EXPECT_EXIT(
        {
            installCrashHandler(logPath, notePath);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    EXPECT_FALSE(QFile::exists(notePath));
}
