#include "HttpEchoServer.h"
#include "LoopbackResponder.h"
#include "MessageCapture.h"
#include "base/DebugLogFlag.h"
#include "laser/transport/WendrixConnection.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

namespace {

constexpr int kCode = 0x12AB34;

// A connection announcing to a loopback responder only, and the spy on what it finds.
struct Announcement {
    explicit Announcement(QList<QByteArray> answers) : responder(std::move(answers))
    {
        connection.announcePort = responder.port();
        connection.setAnnouncementTargets([] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; });
        connection.announceNow();
    }
    LoopbackResponder responder;
    WendrixConnection connection;
    QSignalSpy found{&connection, &WendrixConnection::WendrixFound};
};

// A connection aimed at a loopback receiver, announcing to the local host only.
struct LoopbackLink {
    explicit LoopbackLink(quint16 httpPort, int code = kCode)
    {
        connection.setAnnouncementTargets([] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; });
        connection.setReceiver({"Bench PC", "127.0.0.1", code});
        connection.httpPort = httpPort;
    }
    // Runs one request to its end; the signal it ended with.
    QString run(const std::function<void()>& request)
    {
        QSignalSpy ok(&connection, &WendrixConnection::requestSuccess);
        QSignalSpy failed(&connection, &WendrixConnection::requestFail);
        request();
        QSignalSpy done(&connection, &Core_NetworkRequest::requestComplete);
        if (!done.wait(20000))
            return "timeout";
        return ok.size() == 1 ? "success" : failed.size() == 1 ? "fail" : "none";
    }
    WendrixConnection connection;
};

// A file of the bytes in the folder, for uploads; its path.
QString writeJobFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("job.gc");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray todaysProof(int code)
{
    return QByteArray::number(qint64(code) * QDate::currentDate().toString("yyMMdd").toLongLong());
}

} // namespace

TEST(WendrixConnection, BaseUrlAddsPathOnlyWhenGiven)
{
    WendrixConnection connection;
    connection.setReceiver({"Bench", "192.168.1.20", 0});
    EXPECT_EQ(connection.baseUrl(), "http://192.168.1.20:5066");
    EXPECT_EQ(connection.baseUrl("list"), "http://192.168.1.20:5066/list");
}

TEST(WendrixConnection, AnnouncementFindsReceiverAtTheAddressItAnsweredFrom)
{
    Announcement round({"  Bench PC \n"});
    auto& [responder, connection, found] = round;
    ASSERT_TRUE(found.wait(5000));
    ASSERT_EQ(connection.discovered.size(), 1);
    EXPECT_EQ(connection.discovered.first().name, "Bench PC");
    EXPECT_EQ(connection.discovered.first().address, "127.0.0.1");
    EXPECT_EQ(connection.discovered.first().linkCode, 0);
    EXPECT_EQ(responder.payloads(), QList<QByteArray>{"Corvane"});
    EXPECT_GE(responder.senderPorts().first(), 1024) << "an unprivileged process binds a free port";
}

TEST(WendrixConnection, TwoAnswersGiveTwoEntriesAndNamesAreNeverMerged)
{
    Announcement round({"Bench PC", "Office"});
    auto& [responder, connection, found] = round;
    // The answers may come in one read or in two; both stay.
    for (int i = 0; i < 50 && connection.discovered.size() < 2; ++i)
        found.wait(100);
    ASSERT_EQ(connection.discovered.size(), 2);
    EXPECT_EQ(connection.discovered.at(0).name, "Bench PC");
    EXPECT_EQ(connection.discovered.at(1).name, "Office");
    QMap<QString, QString> receivers{{"Bench PC", "10.0.0.7"}};
    connection.collectReceivers(receivers);
    EXPECT_EQ(receivers.value("Bench PC"), "10.0.0.7") << "the known address stays";
    EXPECT_EQ(receivers.value("Bench PC (127.0.0.1)"), "127.0.0.1") << "an impostor is shown apart";
    EXPECT_EQ(receivers.value("Office"), "127.0.0.1");
}

// Only answers in the receivers' form count: from the announcement port, a
// short line of valid text that is not an announcement; each receiver once.
TEST(WendrixConnection, OnlyAnswersToTheAnnouncementAreListed)
{
    Announcement round({QByteArray(300, 'a'), "\xff\xfe name", "Corvane", "tab\tname", "   ",
                                 "Bench PC", "Bench PC"});
    auto& [responder, connection, found] = round;
    ASSERT_TRUE(found.wait(5000));
    ASSERT_EQ(connection.discovered.size(), 1);
    EXPECT_EQ(connection.discovered.first().name, "Bench PC");

    // From any other port: not an answer, whatever it says.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QHostAddress::LocalHost), 0));
    stranger.writeDatagram("Impostor", QHostAddress(QHostAddress::LocalHost), quint16(responder.senderPorts().first()));
    responder.answerAgain("Office");
    ASSERT_TRUE(found.wait(5000));
    ASSERT_EQ(connection.discovered.size(), 2);
    EXPECT_EQ(connection.discovered.at(1).name, "Office");
}

// Three rounds of a hundred answers (a round fits the socket's buffer); each
// round is queued whole before the connection reads it in one go.
TEST(WendrixConnection, TheListOfReceiversIsBounded)
{
    const auto name = [](int i) { return "Receiver " + QByteArray::number(i); };
    QList<QByteArray> firstRound;
    for (int i = 0; i < 100; ++i)
        firstRound << name(i);
    Announcement round(firstRound);
    auto& [responder, connection, found] = round;
    ASSERT_TRUE(found.wait(5000));
    for (int round = 1; round < 3; ++round) {
        for (int i = 100 * round; i < 100 * (round + 1); ++i)
            responder.answerAgain(name(i));
        ASSERT_TRUE(found.wait(5000)) << round;
    }
    EXPECT_EQ(connection.discovered.size(), 256);
    EXPECT_EQ(connection.discovered.last().name, QString::fromLatin1(name(255)));
}

TEST(WendrixConnection, UploadSendsTheFileWithTodaysProof)
{
    HttpEchoServer server;
    LoopbackLink link(server.port());
    QTemporaryDir dir;
    QByteArray bytes(70000, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    const QString sent = writeJobFile(dir, bytes);
    setDebugLogFlag(true);
    MessageCapture log;
    EXPECT_EQ(link.run([&] { EXPECT_TRUE(link.connection.upload(sent, "abc123", "job", "gc", "cuts/")); }),
              "success");
    link.run([&] { link.connection.check(); });
    setDebugLogFlag(false);

    ASSERT_EQ(server.requests().size(), 2);
    const HttpEchoServer::Request& upload = server.requests().first();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.target, "/upload");
    EXPECT_EQ(upload.headers.value("authorization"), todaysProof(kCode));
    EXPECT_EQ(upload.headers.value("application"), "Corvane");
    EXPECT_EQ(upload.headers.value("name"), "job");
    EXPECT_EQ(upload.headers.value("path"), "cuts/");
    EXPECT_EQ(upload.headers.value("content-type"), "application/octet-stream");
    const QString received = dir.filePath("received");
    {
        QFile file(received);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(upload.body);
    }
    EXPECT_EQ(QProcess::execute("cmp", {sent, received}), 0);
    EXPECT_EQ(server.requests().at(1).headers.value("authorization"), todaysProof(kCode));

    const QString everything = log.messages().join('\n');
    for (const QByteArray& secret : {QByteArray::number(kCode), QByteArray::number(kCode, 16), todaysProof(kCode)})
        EXPECT_FALSE(everything.contains(QString::fromLatin1(secret), Qt::CaseInsensitive)) << everything.toStdString();
}

TEST(WendrixConnection, UploadRefusesHeaderTextsWithControlCharacters)
{
    HttpEchoServer server;
    LoopbackLink link(server.port());
    QTemporaryDir dir;
    const QString file = writeJobFile(dir, "G0 X1\n");
    EXPECT_FALSE(link.connection.upload(file, "h", "job\r\nX-Evil: 1", "gc", ""));
    EXPECT_FALSE(link.connection.upload(file, "h", "job", "gc", QString("a\nb")));
    EXPECT_FALSE(link.connection.upload(file, "h", QString("job") + QChar(0x85), "gc", ""));
    WendrixConnection unchosen;
    EXPECT_FALSE(unchosen.upload(file, "h", "job", "gc", ""));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(WendrixConnection, CheckWithoutCodeStillCarriesTheProofAndLinkCarriesNone)
{
    HttpEchoServer server;
    LoopbackLink link(server.port(), 0);
    EXPECT_EQ(link.run([&] { link.connection.check(); }), "success");
    EXPECT_EQ(link.run([&] { link.connection.link(); }), "success");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).target, "/check");
    EXPECT_EQ(server.requests().at(0).headers.value("authorization"), "0");
    EXPECT_EQ(server.requests().at(0).headers.value("content-type"), "application/json");
    EXPECT_EQ(server.requests().at(1).method, "POST");
    EXPECT_EQ(server.requests().at(1).target, "/link");
    EXPECT_FALSE(server.requests().at(1).headers.contains("authorization"));
    EXPECT_TRUE(server.requests().at(1).body.isEmpty());
}

// The receiver's proof and the uploaded file go only to the receiver: a 307
// to another host (127.0.0.2) fails the request and nothing reaches that host;
// a redirect on the receiver itself is followed, proof and all.
TEST(WendrixConnection, RedirectsNeverTakeTheProofToAnotherHost)
{
    HttpEchoServer receiver;
    HttpEchoServer elsewhere(HttpEchoServer::Transport::Plain, QHostAddress("127.0.0.2"));
    ASSERT_TRUE(elsewhere.isListening());
    for (const QByteArray path : {"/check", "/upload"})
        receiver.setRedirect(path, elsewhere.url(path));
    receiver.setRedirect("/list", "/files");
    receiver.setBody("/files", R"({"files": [{"Name": "x.gc", "Size": 10}]})");
    LoopbackLink link(receiver.port());
    QTemporaryDir dir;
    const QString file = writeJobFile(dir, "G1 X5\n");

    QSignalSpy errors(&link.connection, &Core_NetworkRequest::requestError);
    EXPECT_EQ(link.run([&] { link.connection.check(); }), "fail");
    EXPECT_EQ(link.run([&] { EXPECT_TRUE(link.connection.upload(file, "h", "job", "gc", "")); }), "fail");
    ASSERT_EQ(errors.size(), 2);
    for (const QList<QVariant>& error : errors)
        EXPECT_EQ(error.at(0).value<QNetworkReply::NetworkError>(), QNetworkReply::InsecureRedirectError);
    QCoreApplication::processEvents();
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    EXPECT_EQ(link.run([&] { link.connection.listFiles(); }), "success");
    EXPECT_EQ(link.connection.files, QStringList({"x.gc\tSize: 1kB"}));
    ASSERT_EQ(receiver.requestCount("/files"), 1);
    EXPECT_EQ(receiver.requests().last().headers.value("authorization"), todaysProof(kCode));
}

TEST(WendrixConnection, FileListShowsSizesInWholeKilobytes)
{
    HttpEchoServer server;
    server.setBody("/list", R"({"files": [{"Path": "a/", "Name": "x.gc", "Size": 0},
                                          {"Path": "", "Name": "y.gc", "Size": 1023},
                                          {"Name": "z.gc", "Size": 2048}]})");
    LoopbackLink link(server.port());
    EXPECT_EQ(link.run([&] { link.connection.listFiles(); }), "success");
    EXPECT_EQ(link.connection.requestKind, WendrixConnection::ListRequest);
    EXPECT_EQ(link.connection.files,
              QStringList({"a/x.gc\tSize: 1kB", "y.gc\tSize: 1kB", "z.gc\tSize: 3kB"}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().headers.value("content-type"), "application/json");
    EXPECT_EQ(server.requests().first().headers.value("authorization"), todaysProof(kCode));

    server.setReply("/list", {204, {}, {}});
    EXPECT_EQ(link.run([&] { link.connection.listFiles(); }), "success");
    EXPECT_EQ(link.connection.files.size(), 3) << "a 204 leaves the list alone";

    server.setReply("/list", {401, "no", {}});
    EXPECT_EQ(link.run([&] { link.connection.listFiles(); }), "fail");
}

TEST(WendrixConnection, ProofIsCodeTimesTheDay)
{
    EXPECT_EQ(WendrixConnection::authorization(0x12AB34, QDate(2026, 12, 18)), QString::number(qint64(0x12AB34) * 261218));
    EXPECT_EQ(WendrixConnection::authorization(0xFFFFFF, QDate(2099, 12, 31)), QString::number(qint64(0xFFFFFF) * 991231));
}
