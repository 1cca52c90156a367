#include "camera/overlay/HeadCaptureMove.h"

#include "app/context/FakeAppContext.h"
#include "app/machine/ConnectedMachine.h"

#include "device/UserDeviceCamera.h"
#include "document/ProjectDocument.h"
#include "prefs/Preferences.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A GRBL board whose profile takes a support height as well.
class GrblWithSupport : public Protocol_GRBL
{
public:
    bool SupportsSupportHeight() override { return true; }
};

// A driver whose every position query fails at once.
class FailingQueries : public Protocol_GRBL
{
public:
    bool GetPosition(float*, float*, float*, float*) override
    {
        ++queries;
        return false;
    }
    int queries = 0;
};

// The head moves for captures on the fake GRBL machine, whose head follows
// the jogs it is sent (a 400 x 300 mm bed, material 3 mm, support 10 mm).
class HeadCaptureMoveTest : public ConnectedMachine
{
protected:
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        fake.followMoves(true);
        document.MaterialHeight = 3.0f;
        context.openProject = &document;
        context.device = &record;
        context.prefsRecord = &prefs;
    }
    std::unique_ptr<Protocol_GRBL> makeDriver() override
    {
        if (failing)
            return std::make_unique<FailingQueries>();
        if (support)
            return std::make_unique<GrblWithSupport>();
        return ConnectedMachine::makeDriver();
    }
    void connectWithZ(bool enableZ)
    {
        record.Settings.insert(u"EnableZ"_s, enableZ);
        record.Settings.insert(u"RelativeZOnly"_s, false);
        connectGrbl();
        prefs.setSupportHeight(10.0f);
        ASSERT_FLOAT_EQ(prefs.supportHeight(), 10.0f);
    }
    std::array<double, 3> head() const { return fake.headPosition(); }

    bool support = true;
    bool failing = false;
    ProjectDocument document;
    Preferences prefs;
    FakeAppContext context;
    HeadCaptureMove move{context};
    UserDeviceCamera camera;
};

TEST_F(HeadCaptureMoveTest, TheCaptureHeightAddsTheTermsTheDriverTakes)
{
    connectWithZ(true);
    camera.setScanZ(40.0f);
    EXPECT_FLOAT_EQ(move.captureHeight(*driver, &camera), 53.0f);
    camera.setScanZ(std::nullopt);
    record.Settings.insert(u"cameraHeadZStart"_s, 25.0);
    EXPECT_FLOAT_EQ(move.captureHeight(*driver, &camera), 38.0f);
    // A stock GRBL profile takes the material height but no support height.
    Protocol_GRBL plain;
    camera.setScanZ(40.0f);
    EXPECT_FLOAT_EQ(move.captureHeight(plain, &camera), 43.0f);
}

TEST_F(HeadCaptureMoveTest, WithZEnabledEveryMoveIsOneCombinedMoveToTheCaptureHeight)
{
    connectWithZ(true);
    camera.setScanZ(40.0f);
    for (const Point2 stop : {Point2(120.0f, 80.0f), Point2(180.0f, 80.0f)}) {
        SCOPED_TRACE(testing::Message() << "stop " << stop.x << ", " << stop.y);
        fake.clearRecord();
        ASSERT_TRUE(move.moveHeadForCapture(&camera, stop, 5000)) << joined(commands());
        const std::array<double, 3> at = head();
        EXPECT_DOUBLE_EQ(at[0], stop.x);
        EXPECT_DOUBLE_EQ(at[1], stop.y);
        EXPECT_DOUBLE_EQ(at[2], 53.0);
        const QList<QByteArray> sent = commands();
        const auto zMoves = std::count_if(sent.begin(), sent.end(), [](const QByteArray& l) { return l.contains("Z53"); });
        EXPECT_EQ(zMoves, 1) << joined(sent);
        EXPECT_FALSE(joined(sent).find("$J=") != std::string::npos) << "a combined move, not separate jogs";
    }
}

TEST_F(HeadCaptureMoveTest, WithoutZOnlyXYMovesAndWithoutATargetNothingMoves)
{
    connectWithZ(false);
    ASSERT_TRUE(move.moveHeadForCapture(&camera, Point2(50.0f, 60.0f), 5000));
    EXPECT_DOUBLE_EQ(head()[0], 50.0);
    EXPECT_DOUBLE_EQ(head()[2], 0.0);
    fake.clearRecord();
    EXPECT_TRUE(move.moveHeadForCapture(&camera, std::nullopt, 1000));
    EXPECT_TRUE(commands().isEmpty()) << joined(commands());
}

TEST_F(HeadCaptureMoveTest, APositionCountsAsReachedOnlyWithinAQuarterMillimetre)
{
    connectWithZ(false);
    struct Case {
        double error;
        bool reached;
    };
    for (const Case& c : {Case{0.2, true}, Case{-0.24, true}, Case{0.25, false}, Case{-0.3, false}}) {
        SCOPED_TRACE(testing::Message() << "landing " << c.error << " mm off");
        fake.setFollowError(c.error, -c.error / 2.0, 0.0);
        EXPECT_EQ(move.moveHeadForCapture(&camera, Point2(100.0f, 100.0f), 400), c.reached);
    }
}

TEST_F(HeadCaptureMoveTest, AZeroTimeoutIsTrueAtOnceAndNoDriverIsFalse)
{
    connectWithZ(false);
    fake.stallMoves(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(move.moveHeadForCapture(&camera, Point2(300.0f, 200.0f), 0));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(move.moveHeadForCapture(&camera, Point2(300.0f, 200.0f), 300)) << "a stalled head never arrives";
    setCurrentProtocol(nullptr);
    fake.clearRecord();
    EXPECT_FALSE(move.moveHeadForCapture(&camera, Point2(10.0f, 10.0f), 1000));
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(HeadCaptureMoveTest, AFailedPositionQueryWaitsBeforeTheNext)
{
    failing = true;
    connectWithZ(false);
    auto* queries = static_cast<FailingQueries*>(driver.get());
    EXPECT_FALSE(move.waitForHeadPosition(400, Point2(10.0f, 10.0f), std::nullopt));
    // 20 ms between queries: about 20 in 400 ms, where an eager loop makes thousands.
    EXPECT_GE(queries->queries, 5);
    EXPECT_LE(queries->queries, 25);
}

} // namespace
