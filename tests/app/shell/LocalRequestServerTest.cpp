// The user-only local socket server the command port and the single-copy
// hand-over answer on, with a real client socket.
#include "ChildTestEnvironment.h"
#include "CommandPortLink.h"
#include "SocketFolder.h"
#include "shell/LocalRequestServer.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

// A command may ask the user first (START's laser-mode question): the answer
// runs an event loop, in which the client that sent the request and did not
// wait for the answer is seen to leave and its socket is deleted. The server
// must neither touch that socket afterwards nor stop answering others, whether
// the client left before the server took its connection or while the
// question was open.
TEST(LocalRequestServer, AClientThatLeavesWhileTheAnswerAsksIsLeftAlone)
{
    for (const bool leavesFirst : {true, false}) {
        SCOPED_TRACE(leavesFirst ? "left before it was taken" : "left while asked");
        SocketFolder runtime;
        ASSERT_TRUE(runtime.isValid());
        const QString path = runtime.filePath("requests.socket");
        QLocalSocket leaving;
        QByteArrayList requests;
        LocalRequestServer server([&](const QByteArray& request) {
            requests.append(request);
            if (request == "START") {
                leaving.abort();
                QEventLoop question; // the question's own loop, answered later
                QTimer::singleShot(300, &question, &QEventLoop::quit);
                question.exec();
            }
            return QByteArray("OK");
        });
        ASSERT_TRUE(server.listen(path)) << server.errorString().toStdString();

        leaving.connectToServer(path);
        ASSERT_TRUE(leaving.waitForConnected(5000));
        if (!leavesFirst)
            QTest::qWait(100); // taken by the server before the request comes
        leaving.write("START\n");
        ASSERT_TRUE(leaving.waitForBytesWritten(5000));
        if (leavesFirst)
            leaving.abort();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.isEmpty(); }, 5000));
        QTest::qWait(500); // the question answered, the event loop back at the top

        EXPECT_EQ(requests, QByteArrayList{"START"});
        EXPECT_EQ(askLocalSocket(path, "PING"), "OK") << "the server still answers";
        EXPECT_EQ(requests, QByteArrayList({"START", "PING"}));
    }
}

// The toolkit is not built with the address checker, so its own reads of a
// socket deleted under its signal go unseen and hit memory that still holds
// the old object. A copy of this program whose freed memory is overwritten at
// once shows such a read as the crash a user's program gets.
TEST(LocalRequestServerFreedMemory, AClientThatLeavesDuringTheQuestionDoesNotCrashTheProgram)
{
    const QString scenario = QStringLiteral("LocalRequestServer.AClientThatLeavesWhileTheAnswerAsksIsLeftAlone");
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":max_free_fill_size=65536:free_fill_byte=255"));
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + scenario});
    ASSERT_TRUE(copy.waitForFinished(60000));
    const QByteArray output = copy.readAll();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
