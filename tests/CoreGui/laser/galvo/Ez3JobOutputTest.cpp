#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include "job/FramePointList.h"

#include <gtest/gtest.h>

namespace ez3jobtest {

constexpr quint16 kJump = 0x8041, kMark = 0x8061, kPower = 0x8006;

QJsonObject fibreKeys()
{
    return {{QStringLiteral("Laser_Type"), 2}};
}

// The point in mm from the field centre an XY record carries.
Point2 recordPoint(const GalvoBoardRecord& r)
{
    return {ez3Float(r.p[0], r.p[1]), ez3Float(r.p[2], r.p[3])};
}

// The document point (mm) a board point (mm from the centre) stands for.
Point2 documentPoint(const XForm& field, const Point2& boardMm, float half)
{
    const float gx = boardMm.x * 1000.0f, gy = boardMm.y * 1000.0f;
    const float det = field.m11 * field.m22 - field.m12 * field.m21;
    const float x = ((gx - field.dx) * field.m22 - (gy - field.dy) * field.m21) / det;
    const float y = ((gy - field.dy) * field.m11 - (gx - field.dx) * field.m12) / det;
    return {x + half, y + half};
}

// Distance in µm from the point to the nearest segment of the outlines.
float micronsOffDrawing(const Point2& p, const QList<QList<Point2>>& outlines)
{
    float best = 1e9f;
    for (const QList<Point2>& o : outlines)
        for (int i = 0; i < o.size(); ++i) {
            const Point2 a = o[i], b = o[(i + 1) % o.size()];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
        }
    return best * 1000.0f;
}

QList<GalvoBoardRecord> ofOps(const QList<GalvoBoardRecord>& records, std::initializer_list<quint16> ops)
{
    QList<GalvoBoardRecord> out;
    for (const GalvoBoardRecord& r : records)
        if (std::find(ops.begin(), ops.end(), r.op) != ops.end())
            out << r;
    return out;
}

QList<quint16> opsBeforePadding(const QList<GalvoBoardRecord>& records)
{
    QList<quint16> ops;
    for (const GalvoBoardRecord& r : records)
        if (r.op != 0)
            ops << r.op;
    return ops;
}

// Runs the plan and returns the job's records.
QList<GalvoBoardRecord> jobOf(Ez3BoardRun& run, JczPlan& plan)
{
    const int first = int(run.board->lists().size());
    EXPECT_TRUE(runEz3Job(run, plan));
    return ez3JobRecords(*run.board, first);
}

TEST(Ez3JobOutput, AClosedSquareGivesTheBoardsSequence)
{
    Ez3BoardRun run(fibreKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"), 40.0f);
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    const int first = int(run.board->lists().size());
    ASSERT_TRUE(runEz3Job(run, plan));
    const QList<QList<GalvoBoardRecord>> lists = run.board->lists().mid(first);
    ASSERT_GE(lists.size(), 1);
    const QList<GalvoBoardRecord>& job = lists.first();
    ASSERT_EQ(job.size(), 256) << "one whole transfer";
    const QList<quint16> expected{0x80D5, 0x80D6,                                         // prologue
                                  0x8021, 0x8022, 0x8005, 0x8023, 0x8008, 0x8016, kPower, // layer block
                                  kJump,  0x8002, 0x8082,                                 // jump, MO on, its delay
                                  kMark,  kMark,  kMark,  kMark,  0x8002,                 // marks, MO off
                                  kJump,  0x80D7, 0x8081};                                // centre, closing
    EXPECT_EQ(opsBeforePadding(job), expected);
    EXPECT_EQ(job[1 + 9].op, 0x8002);
    EXPECT_EQ(job[10].p[0], 1) << "MO on";
    EXPECT_EQ(job[11].p[0], 800) << "Laser_OpenMODelay 8000 µs in 10 µs units";
    EXPECT_EQ(job[16].p[0], 0) << "MO off";
    EXPECT_EQ(job[8].p[0], 102) << "40 % as round(40 x 2.55)";
    EXPECT_EQ(recordPoint(job[17]).x, 0.0f) << "back to the field centre";
    EXPECT_EQ(recordPoint(job[17]).y, 0.0f);
    EXPECT_EQ(job[0].p[1], 1) << "E3L_Op80D5 p2";
    for (qsizetype i = expected.size(); i < job.size(); ++i)
        EXPECT_EQ(job[i].op, 0) << i;
    EXPECT_EQ(run.messages.count(QStringLiteral("0: Job completed in 0:00")), 1);
}

TEST(Ez3JobOutput, MarksLieOnTheDrawing)
{
    Ez3BoardRun run(fibreKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer first(QStringLiteral("C00"), 40.0f), second(QStringLiteral("C01"), 60.0f);
    JczPlan plan;
    const QList<Point2> square = pathfix::square(10, 10, 20);
    const QList<Point2> circle = pathfix::regularPolygon(36, {60, 60}, 15);
    plan.add(square, true, first);
    plan.add(circle, true, second, -1.0f); // no power factors
    const QList<GalvoBoardRecord> records = jobOf(run, plan);
    const XForm& field = run.driver.currentFieldTransform();
    int marks = 0;
    for (const GalvoBoardRecord& r : records)
        if (r.op == kMark) {
            ++marks;
            EXPECT_LE(micronsOffDrawing(documentPoint(field, recordPoint(r), 50.0f), {square, circle}), 1.0f);
        }
    EXPECT_EQ(marks, 4 + 36);
    const QList<GalvoBoardRecord> powers = ofOps(records, {kPower});
    ASSERT_EQ(powers.size(), 2);
    EXPECT_EQ(powers[0].p[0], 102);
    EXPECT_EQ(powers[1].p[0], 153) << "a path without power factors gets round(maxPower x 2.55), not a negative word";
}

TEST(Ez3JobOutput, QSwitchPeriodRotaryAndEmptyJobs)
{
    Ez3BoardRun run(fibreKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    layer.params().frequency = 30000;
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    plan.job.rotaryEnabled = true;
    const QList<GalvoBoardRecord> rotary = jobOf(run, plan);
    const QList<GalvoBoardRecord> periods = ofOps(rotary, {0x8008});
    ASSERT_EQ(periods.size(), 1);
    EXPECT_EQ(periods[0].p[0], 667);
    EXPECT_EQ(periods[0].p[1], 0);
    EXPECT_EQ(periods[0].p[2], 333);
    EXPECT_EQ(periods[0].p[3], 0);
    EXPECT_EQ(ofOps(rotary, {kJump}).size(), 1) << "with rotary on there is no jump to the centre";

    JczPlan empty;
    const QList<quint16> closing{0x80D5, 0x80D6, 0x8021, 0x8023, kJump, 0x80D7, 0x8081};
    EXPECT_EQ(opsBeforePadding(jobOf(run, empty)), closing);
}

TEST(Ez3JobOutput, AWobbleOfFortyMicronsUsesNineCirclePoints)
{
    Ez3BoardRun run(fibreKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    layer.params().wobbleEnable = true;
    layer.params().wobbleSize = 0.04f;
    layer.params().wobbleStep = 0.5f;
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    const QList<GalvoBoardRecord> xy = ofOps(jobOf(run, plan), {kJump, kMark});
    ASSERT_GT(xy.size(), 18);
    EXPECT_EQ(xy[0].op, kJump) << "the first circle point is reached by a jump";
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(xy[i].op, kMark) << i;
    EXPECT_EQ(recordPoint(xy[8]).x, recordPoint(xy[0]).x) << "the ninth point closes the circle";
    EXPECT_EQ(recordPoint(xy[8]).y, recordPoint(xy[0]).y);
    EXPECT_EQ((xy.size() - 1) % 9, 0) << "nine points per position, then the centre jump";
}

TEST(Ez3JobOutput, AFrameMapsTheFieldCornerToTheCentre)
{
    Ez3BoardRun run(fibreKeys(), 110.0f);
    ASSERT_TRUE(run.connectAndWaitReady());
    const int first = int(run.board->lists().size());
    ASSERT_TRUE(run.driver.ShowTightFrame({{55, 55}, {65, 55}}, JobSettings(), 0, 0, false, false));
    ASSERT_TRUE(run.waitIdle());
    const QList<QList<GalvoBoardRecord>> lists = run.board->lists().mid(first);
    ASSERT_FALSE(lists.isEmpty());
    const QList<GalvoBoardRecord> xy = ofOps(lists.first(), {kJump, kMark});
    ASSERT_GE(xy.size(), 2);
    const Point2 centre = run.driver.currentFieldTransform().map({0.0f, 0.0f});
    EXPECT_EQ(recordPoint(xy[0]).x, centre.x / 1000.0f) << "(55, 55) on a 110 mm field";
    EXPECT_EQ(recordPoint(xy[0]).y, centre.y / 1000.0f);
    EXPECT_NEAR(recordPoint(xy[1]).x, 10.0f, 1e-4f);
    EXPECT_TRUE(ofOps(lists.first(), {kMark}).isEmpty()) << "a frame only jumps";
    EXPECT_EQ(ofOps(lists.first(), {0x8002}).size(), 0) << "and never opens the master oscillator";
}

TEST(Ez3JobOutput, TheRedLightOutlineLoopsUntilStopped)
{
    Ez3BoardRun run(fibreKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    const int first = int(run.board->lists().size());
    // A square in document mm, then a break to a point jumped to.
    FramePointList outline;
    outline.traceTo({40, 40});
    outline.traceTo({60, 40});
    outline.traceTo({60, 60});
    outline.traceTo({40, 60});
    outline.jumpTo({45, 45});
    run.driver.SetFramePath(outline, Point2(0.0f, 0.0f), false);
    for (int tick = 0; tick < 200 && run.board->lists().size() < first + 6; ++tick)
        run.driver.StartRedLightLoop();
    ASSERT_GE(run.board->lists().size(), first + 6) << "the outline keeps the board fed";
    EXPECT_EQ(run.worker().linkState.load(), Ez3LinkState::Running);
    const QList<GalvoBoardRecord> xy = ofOps(run.board->lists().at(first), {kJump, kMark});
    ASSERT_GE(xy.size(), 5);
    EXPECT_TRUE(ofOps(run.board->lists().at(first), {kMark, 0x8002}).isEmpty()) << "the pointer only jumps";
    EXPECT_NEAR(recordPoint(xy[0]).x, -10.0f, 1e-4f) << "(40, 40) is 10 mm off the centre";
    EXPECT_NEAR(recordPoint(xy[4]).x, -5.0f, 1e-4f) << "the break point (45, 45)";
    run.driver.StopMarking();
    ASSERT_TRUE(run.waitIdle());
    EXPECT_FALSE(run.board->executing());
}

TEST(Ez3JobOutput, JobsTheBoardCannotMarkYetAreRefusedBeforeAnythingIsQueued)
{
    struct Case {
        const char* name;
        int laserType;
        std::function<void(JczLayer&)> set;
        const char* words;
    };
    const QList<Case> cases = {
        {"CO2 source", 0, [](JczLayer&) {}, "CO2"},
        {"SPI source", 3, [](JczLayer&) {}, "SPI"},
        {"UV source", 6, [](JczLayer&) {}, "UV"},
        {"dot image", 2,
         [](JczLayer& l) {
             l.params().type = CutType_Image;
             l.setting.ditherMode = 11;
         },
         "dot image"},
        {"dot-mode line layer", 2, [](JczLayer& l) { l.params().dotMode = true; }, "dot mode"},
        {"wobble step 0", 2,
         [](JczLayer& l) {
             l.params().wobbleEnable = true;
             l.params().wobbleStep = 0;
         },
         "wobble step of 0"},
        {"Q-switch frequency 0", 2, [](JczLayer& l) { l.params().frequency = 0; }, "frequency of 0"},
    };
    Ez3BoardRun run(fibreKeys());
    ASSERT_TRUE(run.connectAndWaitReady());
    const int lists = int(run.board->lists().size());
    for (const Case& c : cases) {
        run.record.Settings.insert(QStringLiteral("Laser_Type"), c.laserType);
        run.driver.LoadDeviceSettings();
        ASSERT_TRUE(run.waitIdle()) << "the correction is sent again";
        JczLayer layer(QStringLiteral("Refused"));
        c.set(layer);
        JczPlan plan;
        plan.add(pathfix::square(10, 10, 20), true, layer);
        QByteArray unused;
        EXPECT_FALSE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false)) << c.name;
        const QString last = run.messages.all().last();
        EXPECT_TRUE(last.startsWith(QStringLiteral("2: ")) && last.contains(QLatin1StringView(c.words)))
            << c.name << ": " << last.toStdString();
        EXPECT_EQ(run.worker().list.queuedCount(), 0) << c.name;
        EXPECT_EQ(run.worker().request.load(), Ez3Request::None) << c.name;
    }
    QThread::msleep(50);
    EXPECT_EQ(run.board->lists().size(), lists) << "the board received no list";

    run.record.Settings.insert(QStringLiteral("Laser_Type"), 0);
    run.driver.LoadDeviceSettings();
    ASSERT_TRUE(run.waitIdle());
    ASSERT_TRUE(run.driver.ShowTightFrame({{10, 10}, {20, 10}}, JobSettings(), 0, 0, false, false));
    ASSERT_TRUE(run.waitIdle());
    EXPECT_GT(run.board->lists().size(), lists) << "frames still run";
}

} // namespace ez3jobtest
