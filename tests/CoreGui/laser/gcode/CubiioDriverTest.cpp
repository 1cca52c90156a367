#include "FakeCubiioServer.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/gcode/Protocol_Cubiio.h"
#include "laser/transport/Connection_HTTP_Sync.h"
#include "machinehead/ToolState.h"
#include "OwnedDriver.h"

#include <QElapsedTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// A Cubiio driver connected over the HTTP transport to the loopback device.
// Its reply waits run on a clock that stands still, so each lasts until the
// device's answer however loaded the machine, until a case sets it running
// (50 ms a reading) to see a wait for an answer that never comes end.
class CubiioDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.isListening());
        record.Width = 300.0f;
        record.Height = 220.0f;
        http.setTarget(device.address());
    }

    void TearDown() override { driver.reset(); }

    void connect()
    {
        driver = std::make_unique<Protocol_Cubiio>();
        driver->setMsgCallback(&messages);
        driver->setToolState(&tools);
        driver->setReplyClock([this] { return replyClockRuns.load() ? replyNowMs += 50 : replyNowMs.load(); });
        driver->ApplySettings(&record);
        driver->LoadConnectionSettings(&http);
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(waitUntil([&] { return driver->IsConnected(); }, 5000));
    }

    void becomeBusy(bool paused)
    {
        device.setAnswer("status", QByteArray(R"({"success":true,"value":{"isReady":true,"isBusy":true,"isPause":)") +
                                       (paused ? "true" : "false") + "}}");
        ASSERT_TRUE(waitUntil([&] { return driver->IsBusy() && driver->IsPaused() == paused; }, 5000));
    }

    std::atomic<bool> replyClockRuns{false};
    std::atomic<qint64> replyNowMs{0};
    FakeCubiioServer device;
    Connection_HTTP_Sync http;
    UserDevice record;
    ToolState tools;
    ProtocolMessageQueue messages;
    OwnedDriver<Protocol_Cubiio> driver;
};

} // namespace

TEST_F(CubiioDriver, StatusRepliesDriveTheConnectionAndReadiness)
{
    connect();
    EXPECT_TRUE(driver->CanSend());
    EXPECT_FALSE(driver->IsBusy());
    EXPECT_FALSE(driver->IsPaused());
    EXPECT_EQ(driver->GetJobProgress(), -1.0f);

    device.setAnswer("progress", R"({"success":true,"value":{"isWorking":true,"progress":0.25}})");
    EXPECT_TRUE(waitUntil([&] { return driver->GetJobProgress() == 0.25f; }, 3000));
    device.setAnswer("progress", R"({"success":true,"value":{"isWorking":false,"progress":0.5}})");
    EXPECT_TRUE(waitUntil([&] { return driver->GetJobProgress() == -1.0f; }, 3000));

    device.setAnswer("status", "", 500);
    EXPECT_TRUE(waitUntil([&] { return !driver->IsConnected(); }, 3000)) << "an error answer clears the flags";
    EXPECT_FALSE(driver->CanSend());
}

TEST_F(CubiioDriver, MovesAreSentNegatedWithFixedDecimals)
{
    connect();
    ASSERT_TRUE(driver->JogXY(10.0f, -2.5f, 50.0f, 20.0f, OriginRelative));
    ASSERT_TRUE(device.waitFor("motor-move", 3000));
    const FakeCubiioServer::Request move = device.requests("motor-move").first();
    const QMap<QByteArray, QByteArray> expected{{"p", "20.0"}, {"s", "50.0"}, {"x", "-10.00"}, {"y", "2.50"}};
    EXPECT_EQ(move.query, expected);

    ASSERT_TRUE(driver->JogXY(1.0f, 2.0f, 10.0f, 0.0f, OriginWork));
    ASSERT_TRUE(device.waitFor("motor-moveto", 3000));
    EXPECT_FALSE(driver->JogZ(1.0f, 10.0f, 0.0f, OriginRelative));
}

TEST_F(CubiioDriver, PositionIsTheWorkAreaMinusTheReportedOne)
{
    connect();
    device.setAnswer("pos", R"({"success":true,"value":{"x":100,"y":20}})");
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(driver->GetPosition(&x, &y));
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 200.0f);
    EXPECT_FLOAT_EQ(tools.position(OriginMachine).value(ToolPosition::X), 200.0f);

    device.setHang("pos", true);
    const ToolPosition before = tools.position(OriginMachine);
    device.setAnswer("pos", R"({"success":true,"value":{"x":0,"y":0}})");
    replyClockRuns = true;
    EXPECT_FALSE(driver->GetPosition(&x, &y)) << "no answer within the second";
    EXPECT_EQ(tools.position(OriginMachine), before);
}

TEST_F(CubiioDriver, JobsUploadAsOneFilePartAndRun)
{
    connect();
    ASSERT_EQ(driver->SendJob("G0 X1\n", 0, false), TransferOk);
    const QList<FakeCubiioServer::Request> uploads = device.requests("upload");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].method, "POST");
    const QByteArray body = uploads[0].body;
    EXPECT_EQ(body.count("Content-Disposition:"), 1);
    EXPECT_TRUE(body.contains(R"(Content-Disposition: form-data; name="data"; filename="corvane.txt")")) << body.constData();
    EXPECT_TRUE(body.contains("G0 X1\n"));
    const QList<FakeCubiioServer::Request> runs = device.requests("g-v");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].query.value("name"), "corvane.txt");
    EXPECT_EQ(runs[0].query.value("rs"), "100");
    EXPECT_EQ(runs[0].query.value("offset_x"), "0");
}

TEST_F(CubiioDriver, FailedRequestsReportFailure)
{
    connect();
    device.setAnswer("upload", "", 500);
    EXPECT_EQ(driver->SendJob("G0 X1\n", 0, false), TransferFailed);
    EXPECT_TRUE(device.requests("g-v").isEmpty()) << "a job that did not arrive is not run";

    device.setAnswer("upload", R"({"success":true})");
    device.setAnswer("g-v", "", 500);
    EXPECT_EQ(driver->UploadFile("G0 X1\n", QStringLiteral("part.txt"), true), TransferFailed);
    EXPECT_EQ(device.requests("upload").last().body.count(R"(filename="part.txt")"), 1);

    device.setAnswer("delete-uploads", "", 500);
    EXPECT_FALSE(driver->DeleteFileByName(QStringLiteral("part.txt")));
    EXPECT_FALSE(driver->DeleteAllFiles());
    device.setAnswer("delete-uploads", R"({"success":true})");
    EXPECT_TRUE(driver->DeleteFileByName(QStringLiteral("part.txt")));
    EXPECT_EQ(device.requests("delete-uploads").last().query.value("file"), "part.txt");
}

TEST_F(CubiioDriver, UnsafeNamesAreRefusedBeforeAnyRequest)
{
    connect();
    for (const QString& name : {QStringLiteral("x\nreset"), QStringLiteral("../a.txt"), QStringLiteral("a\"b"),
                                QStringLiteral(".hidden"), QString(33, QLatin1Char('a'))}) {
        EXPECT_EQ(driver->UploadFile("G0\n", name, true), TransferNothingDone) << name.toStdString();
        EXPECT_FALSE(driver->RunFileByName(name));
        EXPECT_FALSE(driver->DeleteFileByName(name));
    }
    EXPECT_TRUE(device.requests("upload").isEmpty());
    EXPECT_TRUE(device.requests("g-v").isEmpty());
    EXPECT_TRUE(device.requests("delete-uploads").isEmpty());
}

TEST_F(CubiioDriver, PauseAndResumeFollowTheDevicesAnswer)
{
    connect();
    EXPECT_FALSE(driver->Pause()) << "nothing runs";
    EXPECT_FALSE(driver->Resume());
    EXPECT_TRUE(device.requests("pause").isEmpty());

    becomeBusy(false);
    device.setAnswer("pause", R"({"success":false})");
    EXPECT_FALSE(driver->Pause());
    EXPECT_FALSE(driver->IsPaused()) << "a refused pause leaves the flag";
    device.setAnswer("pause", R"({"success":true})");
    EXPECT_TRUE(driver->Pause());

    becomeBusy(true);
    device.setAnswer("resume", R"({"success":false})");
    EXPECT_FALSE(driver->Resume());
    EXPECT_TRUE(driver->IsPaused()) << "a refused resume leaves the flag";
    EXPECT_TRUE(driver->Stop());
    EXPECT_EQ(device.requests("stop").size(), 1) << "a busy Stop is the device's own stop request";
}

TEST_F(CubiioDriver, ListsTheStoredFilesInBothAnswerForms)
{
    connect();
    const struct {
        QByteArray body;
        bool result;
        QList<QByteArray> names;
    } cases[] = {
        {"<ul><li>a</li><li>b</li></ul>", true, {"a", "b"}},
        {R"({"success":true,"value":["a","b"]})", true, {"a", "b"}},
        {R"({"msgCode":0})", true, {}},
        {R"({"msgCode":3})", false, {}},
        {"<div>a</div>", false, {}},
    };
    for (const auto& c : cases) {
        device.setAnswer("list-uploads", c.body);
        QList<ControllerFileEntry> files{{"stale", {}}};
        EXPECT_EQ(driver->ListFiles(files, false), c.result) << c.body.constData();
        QList<QByteArray> names;
        for (const ControllerFileEntry& entry : files)
            names << entry.name;
        EXPECT_EQ(names, c.names) << c.body.constData();
    }
}

TEST_F(CubiioDriver, DeletingTheDriverWhileAStatusRequestHangsEnds)
{
    connect();
    device.setHang("status", true);
    const int before = int(device.requests("status").size());
    ASSERT_TRUE(device.waitFor("status", 3000, before + 1));
    QElapsedTimer clock;
    clock.start();
    driver.reset(); // joins the worker thread
    EXPECT_LT(clock.elapsed(), 1500) << "the hanging request was not aborted";
}

// A status answer that drips holds the worker in its request; a Stop goes out
// beside it, reaches the device at once and reports the device's answer.
TEST_F(CubiioDriver, StopReachesTheDeviceWhileAStatusAnswerDrips)
{
    connect();
    becomeBusy(false);
    device.setDrip("status", FakeCubiioServer::Drip::Body);
    const qint64 before = device.drippedBytes();
    ASSERT_TRUE(device.waitForDrip(before, 3, 5000));
    EXPECT_TRUE(driver->Stop());
    EXPECT_EQ(device.requests("stop").size(), 1);
    device.setAnswer("stop", R"({"success":false})");
    EXPECT_FALSE(driver->Stop()) << "a refused stop";
    EXPECT_EQ(device.requests("stop").size(), 2);
}
