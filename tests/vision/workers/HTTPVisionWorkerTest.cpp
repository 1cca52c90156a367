#include "cameras/VisionDevice.h"
#include "modes/ModeList.h"
#include "workers/HTTPVisionWorker.h"
#include "base/HttpReplyReader.h"

#include "FakeMjpegCamera.h"
#include "HttpCameraRig.h"
#include "HttpEchoServer.h"
#include "MessageCapture.h"
#include "NumberedFrames.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

constexpr int cameraWaitMs = HttpCameraRig::waitMs;

// The numbers of the frames a subscription of mode 0 receives, decoded on arrival.
struct NumberLog {
    QList<int> numbers;
    std::shared_ptr<VisionStreamer> subscription;

    void subscribe(VisionDevice& device, float rate = 30)
    {
        subscription = device.streamMode(0, rate, 0, 0, 0, [this](VisionFrame f) {
            numbers.append(pictureNumber(f.toImage()));
        }, {});
    }
    bool waitFor(int count) const
    {
        return QTest::qWaitFor([&] { return numbers.size() >= count; }, cameraWaitMs);
    }
    bool increasing() const
    {
        for (int i = 1; i < numbers.size(); ++i)
            if (numbers[i] <= numbers[i - 1])
                return false;
        return !numbers.contains(-1);
    }
};

bool logged(const MessageCapture& messages, const QString& text, int times = 1)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList all = messages.messages();
            return std::count_if(all.begin(), all.end(), [&](const QString& m) { return m.contains(text); }) >= times;
        },
        cameraWaitMs);
}

// The camera's address of the path with a login ("user:password") in it.
QString withLogin(const FakeMjpegCamera& camera, const QByteArray& path, const QString& login)
{
    return camera.url(path).replace("http://", "http://" + login + "@");
}

quint16 closedLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

TEST(HTTPVisionWorker, TheProbeTakesOnePartAndTheStreamFollowsInOrder)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    HttpCameraRig rig(camera.url("/video"));
    ModeList* modes = rig.startAndWait();
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->count(), 1);
    EXPECT_EQ(modes->at(0)->size, QSize(160, 120));
    EXPECT_EQ(modes->at(0)->format, "JPG");
    EXPECT_EQ(modes->at(0)->name, "160x120 JPG");
    // The probe closed its connection after the first part.
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera.clientCloses("/video") >= 1; }, cameraWaitMs));

    NumberLog log;
    log.subscribe(*rig.device);
    ASSERT_TRUE(log.waitFor(8));
    EXPECT_EQ(log.numbers.first(), 0); // the probe's part, at once
    EXPECT_TRUE(log.increasing()) << log.numbers.size();
    log.subscription->stop();
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, EveryFormOfStreamDeliversItsParts)
{
    struct Case {
        const char* name;
        FakeMjpegCamera::Stream stream;
        int limitMb = 20;
    };
    FakeMjpegCamera::Stream sized;
    FakeMjpegCamera::Stream unsized;
    unsized.contentLength = false;
    FakeMjpegCamera::Stream dashes;
    dashes.boundaryWithDashes = true;
    FakeMjpegCamera::Stream dashesUnsized = unsized;
    dashesUnsized.boundaryWithDashes = true;
    FakeMjpegCamera::Stream bytewise;
    bytewise.byteByByte = true;
    FakeMjpegCamera::Stream bytewiseUnsized = unsized;
    bytewiseUnsized.byteByByte = true;
    FakeMjpegCamera::Stream negative;
    negative.contentLengthText = "-5";
    FakeMjpegCamera::Stream text;
    text.contentLengthText = "abc";
    const Case cases[] = {
        {"content-length", sized},
        {"no content-length", unsized},
        {"boundary with dashes", dashes},
        {"boundary with dashes, no content-length", dashesUnsized},
        {"byte by byte", bytewise},
        {"byte by byte, no content-length", bytewiseUnsized},
        {"content-length -5", negative},
        {"content-length abc", text},
        {"a limit of 4096 MiB", sized, 4096},
    };
    FakeMjpegCamera camera;
    int path = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = "/stream" + QByteArray::number(path++);
        camera.setStream(name, c.stream);
        MessageCapture messages;
        HttpCameraRig rig(camera.url(name), 30, c.limitMb);
        ASSERT_NE(rig.startAndWait(), nullptr);
        EXPECT_EQ(rig.device->modes()->at(0)->size, QSize(160, 120));
        NumberLog log;
        log.subscribe(*rig.device);
        ASSERT_TRUE(log.waitFor(5));
        EXPECT_TRUE(log.increasing());
        EXPECT_FALSE(messages.messages().join('\n').contains("download limit exceeded"));
        log.subscription->stop();
        EXPECT_TRUE(rig.release());
    }
}

// A picture that fills the buffer to the download limit stops the camera, and
// so does one that states more (up to the largest 64-bit length, or a number
// too long for 64 bits) before a byte of it is awaited, and a part header
// that never ends (one line, or lines without the empty one) once it passes
// the header limits, the worker holding a few kilobytes of it, not the
// download limit's worth; a stopped camera is not asked again, and its
// capture thread stays free to end.
TEST(HTTPVisionWorker, APartTheWorkerCannotTakeStopsTheCamera)
{
    HTTPVisionWorker wide("w", "w", 4096, {}, nullptr);
    EXPECT_EQ(wide.downloadLimitBytes(), qint64(4096) << 20);
    HTTPVisionWorker half("h", "h", 2048, {}, nullptr);
    EXPECT_EQ(half.downloadLimitBytes(), qint64(2048) << 20);

    using Header = FakeMjpegCamera::EndlessHeader;
    const char* const tooLarge = "VISION_HTTP: download limit exceeded, stopping camera";
    const char* const endless = "VISION_HTTP: a part header does not end, stopping camera";
    struct Case {
        const char* name;
        qint64 bytes;
        QByteArray statedLength;
        Header header;
        int limitMb;
        const char* logText;
        StreamHealth health;
    };
    const Case cases[] = {
        {"a body of 1.5 MiB", 3 * 1024 * 1024 / 2, {}, Header::None, 1, tooLarge, StreamHealth::TooLarge},
        {"the largest 64-bit length", 64, "9223372036854775807", Header::None, 1, tooLarge, StreamHealth::TooLarge},
        {"a length beyond 64 bits", 64, "99999999999999999999999", Header::None, 1, tooLarge, StreamHealth::TooLarge},
        {"one byte above the limit", 64, "1048577", Header::None, 1, tooLarge, StreamHealth::TooLarge},
        {"a part header line that never ends", 0, {}, Header::OneLine, 20, endless, StreamHealth::Unreadable},
        {"part header lines that never end", 0, {}, Header::ManyLines, 20, endless, StreamHealth::Unreadable},
    };
    FakeMjpegCamera camera;
    int path = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = "/big" + QByteArray::number(path++);
        FakeMjpegCamera::Stream big;
        big.partBytes = c.bytes;
        big.contentLengthText = c.statedLength;
        big.partHeader = c.header;
        camera.setStream(name, big);
        MessageCapture messages;
        HttpCameraRig rig(camera.url(name), 30, c.limitMb);
        bool started = false;
        rig.device->start([&](ModeList*) { started = true; });
        ASSERT_TRUE(logged(messages, QString::fromLatin1(c.logText)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.device->state() == VisionDevice::State::Idle; }, cameraWaitMs));
        EXPECT_EQ(rig.device->health(), c.health);
        EXPECT_FALSE(started);
        if (c.header != Header::None) {
            EXPECT_LT(rig.worker->largestBuffered(), 256 * 1024);
            EXPECT_TRUE(QTest::qWaitFor([&] { return camera.clientCloses(name) >= 1; }, cameraWaitMs));
        }
        EXPECT_EQ(camera.requestCount(name), 1) << "a stopped camera is not asked again";
        EXPECT_TRUE(rig.release());
    }
}

// A camera that floods while the capture thread waits for a core: the
// network layer reads at most its read-ahead for the worker, then leaves the
// rest with the camera (the connection's receive window closes) for as long
// as the worker waits; the worker then takes the flood up to its download
// limit and stops the camera.
TEST(HTTPVisionWorker, AFloodWhileTheWorkerWaitsIsHeldToTheReadAhead)
{
    if (!FakeMjpegCamera::seesReceiveWindows())
        GTEST_SKIP() << "this system does not report a connection's receive window (TCP_INFO tcpi_snd_wnd)";
    FakeMjpegCamera camera;
    FakeMjpegCamera::Stream flood;
    flood.floodPart = true;
    camera.setStream("/flood", flood);
    HttpCameraRig rig(camera.url("/flood"), 30, 4);
    rig.device->start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.worker->largestBuffered() > 0; }, cameraWaitMs));

    // The capture thread is held until the wait ends (or the case does).
    struct Gate {
        QSemaphore open;
        std::atomic<bool> holding{false};
    };
    auto gate = std::make_shared<Gate>();
    auto letGo = qScopeGuard([gate] { gate->open.release(); });
    QMetaObject::invokeMethod(rig.worker, [gate] {
        gate->holding = true;
        gate->open.acquire();
    }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->holding.load(); }, cameraWaitMs));
    const qint64 before = camera.floodBytesSent("/flood");
    // Far more than the system's socket buffers hold: read on by the network layer.
    constexpr qint64 unbounded = 128 * 1024 * 1024;
    const auto sentSince = [&] { return camera.floodBytesSent("/flood") - before; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.floodWindowClosed("/flood") || sentSince() > unbounded; },
                                cameraWaitMs));
    EXPECT_TRUE(camera.floodWindowClosed("/flood")) << sentSince() << " bytes taken while the worker waited";
    letGo.dismiss();
    gate->open.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::TooLarge; }, cameraWaitMs));
    EXPECT_GT(rig.worker->largestReadAhead(), 0);
    EXPECT_LE(rig.worker->largestReadAhead(), httpReadAheadBytes);
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, ASnapshotCameraIsPolledAtItsIntervalWhateverItAnswers)
{
    FakeMjpegCamera camera;
    camera.setSnapshot("/snap", {});
    HttpCameraRig rig(camera.url("/snap"), 2);
    ASSERT_NE(rig.startAndWait(), nullptr);
    NumberLog log;
    log.subscribe(*rig.device, 2);
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_TRUE(log.increasing());
    // Every GET comes at least the interval after the previous reply.
    const auto gapsFrom = [&](int first, int interval) {
        const QList<qint64> requests = camera.requestTimes("/snap");
        const QList<qint64> replies = camera.replyTimes("/snap");
        QList<qint64> gaps;
        for (int i = std::max(first, 1); i < requests.size() && i - 1 < replies.size(); ++i) {
            EXPECT_GE(requests[i] - replies[i - 1], interval) << "request " << i;
            gaps.append(requests[i] - replies[i - 1]);
        }
        return gaps;
    };
    EXPECT_GE(gapsFrom(1, 500).size(), 2);

    // A 404 is a failed poll: polling goes on.
    camera.setSnapshot("/snap", {QSize(160, 120), 404});
    const int before = camera.requestCount("/snap");
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount("/snap") >= before + 2; }, cameraWaitMs));
    camera.setSnapshot("/snap", {});
    const int numbersBefore = int(log.numbers.size());
    ASSERT_TRUE(log.waitFor(numbersBefore + 1));

    const int changed = camera.requestCount("/snap");
    QMetaObject::invokeMethod(rig.worker, "setPollingInterval", Qt::QueuedConnection, Q_ARG(int, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount("/snap") >= changed + 8; }, cameraWaitMs));
    QList<qint64> gaps = gapsFrom(changed + 1, 100);
    ASSERT_GE(gaps.size(), 6);
    std::sort(gaps.begin(), gaps.end());
    EXPECT_LT(gaps[gaps.size() / 2], 500); // the new interval took over
    log.subscription->stop();
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, AStreamThatEndsIsOpenedAgain)
{
    FakeMjpegCamera camera;
    FakeMjpegCamera::Stream shortStream;
    shortStream.closeAfterParts = 2;
    camera.setStream("/short", shortStream);
    HttpCameraRig rig(camera.url("/short"), 10);
    ASSERT_NE(rig.startAndWait(), nullptr);
    NumberLog log;
    log.subscribe(*rig.device, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount("/short") >= 4; }, cameraWaitMs));
    ASSERT_TRUE(log.waitFor(4));
    EXPECT_TRUE(log.increasing());
    log.subscription->stop();
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, AnUnreachableCameraNeverStartsAndIsAskedAgain)
{
    MessageCapture messages;
    HttpCameraRig rig(QStringLiteral("http://127.0.0.1:%1/video").arg(closedLoopbackPort()), 30);
    bool started = false;
    rig.device->start([&](ModeList*) { started = true; });
    ASSERT_TRUE(logged(messages, "VISION_HTTP: network error: ", 2)); // the first request and its retry
    EXPECT_FALSE(started);
    EXPECT_EQ(rig.device->state(), VisionDevice::State::Starting);
    EXPECT_TRUE(rig.stopAndWait()); // the cancelled start finishes
    EXPECT_FALSE(started);
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, AStalledStartTimesOutAndIsSentAgainUntilTheCameraAnswers)
{
    FakeMjpegCamera camera;
    camera.setStall("/late");
    HttpCameraRig rig(camera.url("/late"), 30);
    rig.worker->setRequestTimeout(300);
    bool started = false;
    rig.device->start([&](ModeList*) { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount("/late") >= 2; }, cameraWaitMs));
    const QList<qint64> times = camera.requestTimes("/late");
    EXPECT_GE(times[1] - times[0], 1000); // the time-out, then the retry interval
    EXPECT_FALSE(started);
    EXPECT_EQ(rig.device->state(), VisionDevice::State::Starting);

    camera.setStream("/late", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, cameraWaitMs));
    EXPECT_EQ(rig.device->state(), VisionDevice::State::Running);
    EXPECT_TRUE(rig.stopAndWait());
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, AStartCancelledWhileTheCameraStallsEndsAndFreesTheDevice)
{
    FakeMjpegCamera camera;
    camera.setStall("/stall");
    HttpCameraRig rig(camera.url("/stall"), 30);
    bool started = false;
    rig.device->start([&](ModeList*) { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount("/stall") >= 1; }, cameraWaitMs));
    EXPECT_TRUE(rig.stopAndWait());
    EXPECT_TRUE(rig.release()); // device and worker destroyed
    EXPECT_FALSE(started);
}

TEST(HTTPVisionWorker, AtMostTwoFramesAreOutstandingAndAStopWaitsForThem)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    MessageCapture messages;
    HttpCameraRig rig(camera.url("/video"));
    ASSERT_NE(rig.startAndWait(), nullptr);
    QList<VisionFrame> held;
    auto subscription = rig.device->streamMode(0, 30, 0, 0, 0, [&](VisionFrame f) { held.append(f); }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.worker->droppedFrames() >= 1; }, cameraWaitMs));
    EXPECT_EQ(rig.worker->outstandingFrames(), 2);
    QTest::qWait(100); // a third frame would be delivered by now
    EXPECT_EQ(held.size(), 2);

    bool stopped = false;
    rig.device->stop([&] { stopped = true; });
    ASSERT_TRUE(logged(messages, "VISION_HTTP: some frames outstanding"));
    held.removeLast();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.worker->outstandingFrames() == 1; }, cameraWaitMs));
    QTest::qWait(100); // a finished sent too early would arrive by now
    EXPECT_FALSE(stopped);
    EXPECT_EQ(rig.device->state(), VisionDevice::State::Stopping);
    held.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, cameraWaitMs));
    EXPECT_EQ(rig.device->state(), VisionDevice::State::Idle);
    EXPECT_TRUE(logged(messages, "VISION_HTTP: final frame accepted"));
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, ALoginInTheCameraAddressStaysOutOfTheLog)
{
    FakeMjpegCamera camera;
    MessageCapture messages;
    HttpCameraRig rig(withLogin(camera, "/missing", "viewer:s3cret"), 30);
    rig.device->start({});
    ASSERT_TRUE(logged(messages, "VISION_HTTP: network error: "));
    const QString log = messages.messages().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("127.0.0.1:%1/missing").arg(camera.port()))) << qPrintable(log);
    EXPECT_FALSE(log.contains("s3cret")) << qPrintable(log);
    EXPECT_FALSE(log.contains("viewer")) << qPrintable(log);
    EXPECT_FALSE(log.contains("QUrl")) << "the login is taken out without the toolkit's complaints: " << qPrintable(log);
    EXPECT_TRUE(rig.release());
}

TEST(HTTPVisionWorker, ACameraThatAsksForALoginGetsTheOneInItsAddress)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    camera.setLogin("viewer:s3cret");

    // A wrong password, or none, never starts the camera, and the camera's
    // refusal ends the start: offering the same login again would only be
    // refused again (and some cameras lock an account that is tried often).
    for (const QString& login : {QStringLiteral("viewer:wrong"), QStringLiteral("viewer")}) {
        SCOPED_TRACE(qPrintable(login));
        const int refusedBefore = camera.refusals("/video");
        HttpCameraRig rig(withLogin(camera, "/video", login), 30);
        bool started = false;
        rig.device->start([&](ModeList*) { started = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::LoginRefused; }, cameraWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.device->state() == VisionDevice::State::Idle; }, cameraWaitMs));
        const int asked = camera.requestCount("/video");
        QTest::qWait(2 * HTTPVisionWorker::minimumStartRetryMs); // a retry would come within one interval
        EXPECT_EQ(camera.requestCount("/video"), asked) << "asked again after the refusal";
        EXPECT_LE(camera.refusals("/video") - refusedBefore, 2);
        const QList<QByteArray> tried = camera.logins("/video").mid(refusedBefore);
        EXPECT_EQ(tried.contains("viewer:wrong"), login == "viewer:wrong") << "the address's login was offered";
        EXPECT_FALSE(started);
        EXPECT_TRUE(rig.release());
    }
    EXPECT_EQ(camera.partsSent("/video"), 0);

    HttpCameraRig rig(withLogin(camera, "/video", "viewer:s3cret"), 30);
    ASSERT_NE(rig.startAndWait(), nullptr);
    NumberLog log;
    log.subscribe(*rig.device);
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_TRUE(log.increasing());
    EXPECT_TRUE(camera.logins("/video").contains("viewer:s3cret"));
    log.subscription->stop();
    EXPECT_TRUE(rig.release());
}

// A camera that asks for a Digest login gets the address's login as a
// Digest answer it checks (a wrong one is refused twice at most and stops
// the camera); a polled camera's later requests answer the challenge in
// their first request.
TEST(HTTPVisionWorker, ACameraThatAsksForADigestLoginGetsTheOneInItsAddress)
{
    const struct {
        const char* login;
        bool right;
    } cases[] = {{"viewer:wrong", false}, {"viewer:s3cret", true}};
    FakeMjpegCamera camera;
    camera.setSnapshot("/snap", {});
    camera.setLogin("viewer:s3cret", FakeMjpegCamera::LoginScheme::Digest);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        const int refusedBefore = camera.refusals("/snap");
        const qsizetype askedBefore = camera.logins("/snap").size();
        HttpCameraRig rig(withLogin(camera, "/snap", QString::fromLatin1(c.login)), 4);
        if (!c.right) {
            rig.device->start({});
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::LoginRefused; },
                                        cameraWaitMs));
            EXPECT_LE(camera.refusals("/snap") - refusedBefore, 2);
            EXPECT_TRUE(camera.logins("/snap").mid(askedBefore).contains("viewer:?")) << "a Digest answer was sent";
            EXPECT_TRUE(rig.release());
            continue;
        }
        ASSERT_NE(rig.startAndWait(), nullptr);
        NumberLog log;
        log.subscribe(*rig.device, 4);
        ASSERT_TRUE(log.waitFor(3));
        EXPECT_TRUE(log.increasing());
        EXPECT_EQ(camera.refusals("/snap") - refusedBefore, 1) << "only the first request waits for the challenge";
        EXPECT_TRUE(camera.logins("/snap").mid(askedBefore).contains("viewer:s3cret"));
        log.subscription->stop();
        EXPECT_TRUE(rig.release());
    }
}

// A camera that asks for a login by NTLM (an exchange on one kept connection,
// which the bounded reader does not hold) and whose every later reply is an
// endless header: it is refused at once, said so, and never handed to the
// toolkit's reader, so it is asked no more and no byte of its flood is read.
TEST(HTTPVisionWorker, ACameraThatAsksForAnNtlmLoginIsRefusedAndNeverReadWithoutABound)
{
    FakeMjpegCamera camera;
    camera.setEndlessHeader("/snap", FakeMjpegCamera::EndlessHeader::FloodedLine);
    camera.setLogin("viewer:s3cret", FakeMjpegCamera::LoginScheme::Ntlm);
    MessageCapture messages;
    HttpCameraRig rig(withLogin(camera, "/snap", "viewer:s3cret"), 4);
    bool started = false;
    rig.device->start([&](ModeList*) { started = true; });
    EXPECT_TRUE(logged(messages, "VISION_HTTP: the camera asks for a ntlm login"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::LoginUnsupported; }, cameraWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.device->state() == VisionDevice::State::Idle; }, cameraWaitMs));
    EXPECT_TRUE(logged(messages, "VISION_HTTP: only Basic and Digest logins are supported, stopping camera"));
    QTest::qWait(2 * HTTPVisionWorker::minimumStartRetryMs); // a retry would come within one interval
    EXPECT_EQ(camera.requestCount("/snap"), 1);
    EXPECT_FALSE(camera.logins("/snap").contains("ntlm")) << "the toolkit answered the login";
    EXPECT_EQ(camera.endlessBytesSent("/snap"), 0);
    EXPECT_FALSE(started);
    EXPECT_TRUE(rig.release());
}

// A camera whose server goes away is lost while the worker asks again, and
// live again with frames that count on once it is back; one that keeps its
// connection but falls silent is lost too.
TEST(HTTPVisionWorker, AStreamThatGoesAwayIsLostUntilItComesBack)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    HttpCameraRig rig(camera.url("/video"), 10);
    ASSERT_NE(rig.startAndWait(), nullptr);
    NumberLog log;
    log.subscribe(*rig.device, 10);
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_EQ(rig.device->health(), StreamHealth::Live);

    camera.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::Lost; }, cameraWaitMs));
    EXPECT_EQ(rig.device->state(), VisionDevice::State::Running) << "a lost stream is asked again, not stopped";
    const int before = int(log.numbers.size());
    ASSERT_TRUE(camera.comeBack());
    ASSERT_TRUE(log.waitFor(before + 3));
    EXPECT_EQ(rig.device->health(), StreamHealth::Live);
    EXPECT_TRUE(log.increasing());
    log.subscription->stop();
    EXPECT_TRUE(rig.release());

    // Silent with its connection open: lost once no image came for 3 s.
    FakeMjpegCamera::Stream silent;
    silent.silentAfterParts = 3;
    camera.setStream("/silent", silent);
    MessageCapture messages;
    HttpCameraRig quiet(camera.url("/silent"), 10);
    ASSERT_NE(quiet.startAndWait(), nullptr);
    NumberLog frames;
    frames.subscribe(*quiet.device, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quiet.device->health() == StreamHealth::Lost; }, cameraWaitMs));
    EXPECT_TRUE(logged(messages, "VISION_HTTP: no image for 3000 ms, the stream is lost"))
        << messages.messages().filter("no image").join('\n').toStdString();
    EXPECT_FALSE(frames.numbers.isEmpty());
    frames.subscription->stop();
    EXPECT_TRUE(quiet.release());
}

// A reply whose header never ends keeps the inactivity time-out from firing
// (a byte comes every millisecond or every 20, or the header floods as fast
// as the system takes it, over http or https): once it passes its limit the
// reply ends at once, saying so; one that drips slowly the start drops at its
// deadline, saying so. Either way its connection is closed and the start asks
// again, having held no more of the header than its limit; the camera starts
// once it answers.
TEST(HTTPVisionWorker, AStartWhoseReplyHeaderNeverEndsIsDroppedAtItsLimitOrDeadline)
{
    using Transport = FakeMjpegCamera::Transport;
    const char* const pastLimit = "the reply's header is longer than 64 KiB";
    const char* const pastDeadline = "VISION_HTTP: no picture within 800 ms of the start, asking again";
    const struct {
        const char* name;
        FakeMjpegCamera::EndlessHeader form;
        Transport transport;
        const char* said;
    } cases[] = {{"one line", FakeMjpegCamera::EndlessHeader::OneLine, Transport::Plain, pastLimit},
                 {"lines without end", FakeMjpegCamera::EndlessHeader::ManyLines, Transport::Plain, pastLimit},
                 {"one line flooded", FakeMjpegCamera::EndlessHeader::FloodedLine, Transport::Plain, pastLimit},
                 {"one line flooded over https", FakeMjpegCamera::EndlessHeader::FloodedLine, Transport::Tls, pastLimit},
                 {"one line dripped slowly", FakeMjpegCamera::EndlessHeader::DrippedLine, Transport::Plain, pastDeadline}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMjpegCamera camera(c.transport);
        std::optional<TrustServerCertificate> trust;
        if (c.transport == Transport::Tls) {
            ASSERT_FALSE(camera.certificate().isNull()) << "openssl made no certificate";
            trust.emplace(camera.certificate());
        }
        const QByteArray name = "/endless";
        camera.setEndlessHeader(name, c.form);
        MessageCapture messages;
        HttpCameraRig rig(camera.url(name), 30);
        rig.worker->setStartDeadline(800);
        bool started = false;
        rig.device->start([&](ModeList*) { started = true; });
        ASSERT_TRUE(logged(messages, c.said)) << messages.messages().join('\n').toStdString();
        // The health comes after the log line, through the device's thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::Lost; }, cameraWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return camera.clientCloses(name) >= 1; }, cameraWaitMs))
            << "the reply is dropped, its connection closed";
        ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount(name) >= 2; }, cameraWaitMs));
        EXPECT_GT(camera.endlessBytesSent(name), 0);
        EXPECT_GT(rig.worker->largestHeldHeader(), 0);
        EXPECT_LE(rig.worker->largestHeldHeader(), HttpReplyReader::maxHeaderBytes);
        EXPECT_FALSE(started);
        EXPECT_EQ(rig.device->state(), VisionDevice::State::Starting);

        camera.setStream(name, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, cameraWaitMs));
        EXPECT_EQ(rig.device->health(), StreamHealth::Live);
        EXPECT_TRUE(rig.release());
    }
}

// A running camera whose stream request gets a reply header that never ends
// is lost after the stall wait, and that request is dropped for a new one:
// frames come again once the camera streams.
TEST(HTTPVisionWorker, AStreamRequestWhoseReplyHeaderNeverEndsIsDroppedForANewOne)
{
    FakeMjpegCamera camera;
    camera.setStream("/video", {});
    HttpCameraRig rig(camera.url("/video"), 10);
    rig.worker->setStartDeadline(800); // no reply header takes longer
    ASSERT_NE(rig.startAndWait(), nullptr);
    NumberLog log;
    log.subscribe(*rig.device, 10);
    ASSERT_TRUE(log.waitFor(2));

    camera.hangUp();
    camera.setEndlessHeader("/video", FakeMjpegCamera::EndlessHeader::ManyLines);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::Lost; }, cameraWaitMs));
    const int closesBefore = camera.clientCloses("/video");
    ASSERT_TRUE(camera.comeBack());
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.endlessBytesSent("/video") > 0; }, cameraWaitMs));
    const int asked = camera.requestCount("/video");
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.clientCloses("/video") > closesBefore; }, cameraWaitMs))
        << "the endless reply is dropped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.requestCount("/video") > asked; }, cameraWaitMs));
    EXPECT_EQ(rig.device->health(), StreamHealth::Lost);

    camera.setStream("/video", {});
    const int before = int(log.numbers.size());
    ASSERT_TRUE(log.waitFor(before + 2));
    EXPECT_EQ(rig.device->health(), StreamHealth::Live);
    log.subscription->stop();
    EXPECT_TRUE(rig.release());
}
