#include "CoreGui/laser/galvo/JczJobFixture.h"

#include "AppStartupRecord.h"
#include "EventRecorder.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace jczjobtest {

constexpr quint16 kJump = 0x8001, kMark = 0x8005;

// The document point (mm) a board coordinate pair stands for.
Point2 documentPoint(const XForm& field, const GalvoBoardRecord& r)
{
    const float gx = float(r.p[0]) - 0x8000, gy = float(r.p[1]) - 0x8000;
    const float det = field.m11 * field.m22 - field.m12 * field.m21;
    const float x = ((gx - field.dx) * field.m22 - (gy - field.dy) * field.m21) / det;
    const float y = ((gy - field.dy) * field.m11 - (gx - field.dx) * field.m12) / det;
    return {x + 50.0f, y + 50.0f};
}

// Distance in galvo units from the point to the nearest segment of the outlines.
float unitsOffDrawing(const Point2& p, const QList<QList<Point2>>& outlines, float unitsPerMm)
{
    float best = 1e9f;
    for (const QList<Point2>& o : outlines)
        for (int i = 0; i < o.size(); ++i) {
            const Point2 a = o[i], b = o[(i + 1) % o.size()];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
        }
    return best * unitsPerMm;
}

// Records of all lists in order, cut at the first end-of-list of the last list.
QList<GalvoBoardRecord> jobRecords(const FakeGalvoBoard& board)
{
    QList<GalvoBoardRecord> all;
    for (const QList<GalvoBoardRecord>& list : board.lists())
        for (const GalvoBoardRecord& r : list)
            if (r.op != 0x8002)
                all << r;
    return all;
}

int countOps(const QList<GalvoBoardRecord>& records, quint16 op)
{
    return int(std::count_if(records.begin(), records.end(), [op](const GalvoBoardRecord& r) { return r.op == op; }));
}


TEST(JczJobOutput, SquareAndCircleOnTwoLayersAreMarkedOnTheDrawing)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer first(QStringLiteral("C00"), 40.0f), second(QStringLiteral("C01"), 60.0f);
    JczPlan plan;
    const QList<Point2> square = pathfix::square(10, 10, 20);
    const QList<Point2> square2 = pathfix::square(35, 10, 10);
    const QList<Point2> circle = pathfix::regularPolygon(36, {60, 60}, 15);
    plan.add(square, true, first);
    plan.add(square2, true, first);
    plan.add(circle, true, second, -1.0f); // no power factors
    ASSERT_TRUE(runJob(run, plan));

    const QList<GalvoBoardRecord> records = jobRecords(*run.board);
    const XForm& field = run.driver.currentFieldTransform();
    int marks = 0;
    for (const GalvoBoardRecord& r : records)
        if (r.op == kMark) {
            ++marks;
            EXPECT_LE(unitsOffDrawing(documentPoint(field, r), {square, square2, circle}, 655.35f), 1.0f);
        }
    EXPECT_EQ(marks, 4 + 4 + 36);

    // Between the two squares' marks no layer parameter and no power goes out.
    const qsizetype secondJump = std::find_if(records.begin(), records.end(), [&](const GalvoBoardRecord& r) {
        return r.op == kJump && QPoint(r.p[0], r.p[1]) == jczBoardPoint(field, 35, 10);
    }) - records.begin();
    ASSERT_LT(secondJump + 4, records.size());
    for (qsizetype i = secondJump + 1; i <= secondJump + 4; ++i)
        EXPECT_EQ(records[i].op, kMark) << i;
    qsizetype before = secondJump - 1;
    while (before > 0 && (records[before].op == 0x8004 || records[before].op == 0x800D))
        --before;
    EXPECT_EQ(records[before].op, kMark) << "only delays between the squares, found " << std::hex << records[before].op;
    // The circle has no power factors: marked at its layer's maximum.
    const QList<GalvoBoardRecord> powers = run.board->listRecords(0x8012);
    ASSERT_EQ(powers.size(), 2);
    EXPECT_EQ(powers[0].p[0], 1638) << "40 % of 4095";
    EXPECT_EQ(powers[1].p[0], 2457) << "60 % (not -60 %)";
    for (const GalvoBoardRecord& r : powers)
        EXPECT_LE(r.p[0], 4095);
    EXPECT_EQ(records.first().op, 0x8051);
}

TEST(JczJobOutput, LaterPassesOfAClosedSquareStartWithAMark)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    layer.params().numPasses = 3;
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    ASSERT_TRUE(runJob(run, plan));
    const QList<GalvoBoardRecord> records = jobRecords(*run.board);
    EXPECT_EQ(countOps(records, kMark), 12);
    EXPECT_EQ(countOps(records, kJump), 2) << "the jump to the start and the return";
}

TEST(JczJobOutput, StartAtSkipsWhatComesBefore)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    layer.params().numPasses = 3;
    JczPlan plan;
    for (int i = 0; i < 4; ++i)
        plan.add(pathfix::regularPolygon(8, {20.0f + 15 * i, 50}, 5), true, layer);
    plan.job.resumeEnabled = true;
    plan.job.resumePath = 3;
    plan.job.resumePass = 2;
    plan.job.resumePrimitive = 5;
    ASSERT_TRUE(runJob(run, plan));
    const QList<GalvoBoardRecord> records = jobRecords(*run.board);
    EXPECT_EQ(countOps(records, kMark), 3) << "primitives 5 to 7 of pass 2 of path 3";
    const XForm& field = run.driver.currentFieldTransform();
    const QList<Point2> last = pathfix::regularPolygon(8, {65, 50}, 5);
    const auto jump = std::find_if(records.begin(), records.end(), [](const GalvoBoardRecord& r) { return r.op == kJump; });
    ASSERT_NE(jump, records.end());
    EXPECT_EQ(QPoint(jump->p[0], jump->p[1]), jczBoardPoint(field, last[5].x, last[5].y));
}

TEST(JczJobOutput, ReturnJumpUnlessRotaryAndAnEmptyPlanIsOneList)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan rotary;
    rotary.job.rotaryEnabled = true;
    rotary.add(pathfix::square(10, 10, 20), true, layer);
    ASSERT_TRUE(runJob(run, rotary));
    QList<GalvoBoardRecord> records = jobRecords(*run.board);
    EXPECT_EQ(countOps(records, kJump), 1) << "no return jump";
    const auto lastMove = std::find_if(records.rbegin(), records.rend(),
                                       [](const GalvoBoardRecord& r) { return r.op == kJump || r.op == kMark; });
    ASSERT_NE(lastMove, records.rend());
    EXPECT_EQ(lastMove->op, kMark);

    const int listsBefore = int(run.board->lists().size());
    JczPlan empty;
    ASSERT_TRUE(runJob(run, empty));
    const QList<QList<GalvoBoardRecord>> lists = run.board->lists();
    ASSERT_EQ(lists.size(), listsBefore + 1);
    QList<quint16> ops;
    for (const GalvoBoardRecord& r : lists.last())
        if (r.op != 0x8002)
            ops << r.op;
    EXPECT_EQ(ops.count(kJump), 1);
    EXPECT_EQ(ops.count(kMark), 0);
    EXPECT_EQ(ops.first(), 0x8051);
    EXPECT_EQ(ops.last(), kJump);
}

TEST(JczJobOutput, JobStartsExecutionAtTheSecondListAndEndsWithTheOutputsAndMessage)
{
    for (const bool runTool : {false, true}) {
        EventRecorder events;
        appStartupRecord().multiPartRun.store(runTool);
        JczBoardRun run;
        ASSERT_TRUE(run.connectAndWaitReady());
        JczLayer layer(QStringLiteral("C00"));
        JczPlan plan;
        plan.add(pathfix::regularPolygon(600, {50, 50}, 20), true, layer); // more than one list
        const int before = int(run.board->commands().size());
        ASSERT_TRUE(runJob(run, plan));
        appStartupRecord().multiPartRun.store(false);
        QList<GalvoBoardRecord> after = run.board->commands().mid(before);
        QList<quint16> ops;
        for (const GalvoBoardRecord& r : after)
            if (r.op != 0x0007 && r.op != 0x0025)
                ops << r.op;
        const qsizetype firstSent = ops.indexOf(0x0019);
        ASSERT_GE(firstSent, 0);
        const qsizetype execute = ops.indexOf(0x0005);
        EXPECT_GT(execute, ops.indexOf(0x0019, firstSent + 1)) << "after the second list";
        EXPECT_EQ(ops.count(0x0005), 1);
        const qsizetype last = ops.indexOf(0x0016);
        ASSERT_GT(last, execute);
        EXPECT_GE(ops.indexOf(0x001D, last), 0) << "the tickle at the end";
        EXPECT_EQ(ops.count(0x0041), 2);
        EXPECT_TRUE(run.messages.has(QStringLiteral("0: Job completed in 0:00")))
            << run.messages.all().join('\n').toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(events.codes().count(1025), runTool ? 0 : 1);
    }
}

TEST(JczJobOutput, OneListJobExecutesAfterItsOnlyList)
{
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer layer(QStringLiteral("C00"));
    JczPlan plan;
    plan.add(pathfix::square(10, 10, 20), true, layer);
    const int before = int(run.board->commands().size());
    ASSERT_TRUE(runJob(run, plan));
    QList<GalvoBoardRecord> after = run.board->commands().mid(before);
    QList<GalvoBoardRecord> listOps;
    for (const GalvoBoardRecord& r : after)
        if (r.op == 0x0019 || r.op == 0x0005 || r.op == 0x0016)
            listOps << r;
    ASSERT_EQ(listOps.size(), 3);
    EXPECT_EQ(listOps[0].op, 0x0019);
    EXPECT_EQ(listOps[0].p[0], 0);
    EXPECT_EQ(listOps[1].op, 0x0005);
    EXPECT_EQ(listOps[2].op, 0x0016);
    EXPECT_EQ(listOps[2].p[0], 1);
}

SubLayer& overrideTimings(JczLayer& layer)
{
    layer.params().OverrideGalvoTimings = true;
    return layer.params();
}

TEST(JczJobOutput, LayersTheBoardCannotMarkAreRefusedBeforeAnythingIsQueued)
{
    struct Case {
        const char* name;
        std::function<void(JczLayer&)> set;
        const char* words;
        bool varyingPower = false; // the square's power factors differ
    };
    const QList<Case> cases = {
        {"wobble step 0", [](JczLayer& l) { l.params().wobbleEnable = true; l.params().wobbleStep = 0; }, "wobble step of 0"},
        {"frequency 0", [](JczLayer& l) { l.params().frequency = 0; }, "frequency of 0"},
        {"grayscale interval 0",
         [](JczLayer& l) {
             l.params().type = CutType_Image;
             l.setting.ditherMode = 9;
             l.params().interval = 0;
         },
         "grayscale interval of 0"},
        {"dot-mode line layer", [](JczLayer& l) { l.params().dotMode = true; }, "dot mode"},
        // Values beyond the 16-bit words of the list (a 100 mm field: 78,248 mm/s at most).
        {"frequency below the board's", [](JczLayer& l) { l.params().frequency = 100; }, "(306 Hz)"},
        {"jump speed", [](JczLayer& l) { overrideTimings(l).JumpSpeed = 80000.0f; }, "jump speed of 80000 mm/s"},
        {"image speed", [](JczLayer& l) {
             l.params().type = CutType_Image;
             l.params().speed = 90000.0f;
         }, "speed of 90000 mm/s"},
        {"laser on delay", [](JczLayer& l) { overrideTimings(l).LaserOn_TC = -40000; }, "laser on delay of -40000"},
        {"laser off delay", [](JczLayer& l) { overrideTimings(l).LaserOff_TC = 33000; }, "laser off delay"},
        {"polygon delay", [](JczLayer& l) { overrideTimings(l).Polygon_TC = 700000; }, "polygon delay"},
        {"jump delay", [](JczLayer& l) { overrideTimings(l).MaxJumpDelay = 700000; }, "maximum jump delay"},
        {"dot time", [](JczLayer& l) {
             l.params().type = CutType_Image;
             l.setting.ditherMode = 11;
             l.params().endDelay = 400.0f;
         }, "dot end time of 400000"},
        {"dot time below 0", [](JczLayer& l) {
             l.params().type = CutType_Image;
             l.setting.ditherMode = 11;
             l.params().startDelay = -1.0f;
         }, "dot start time of -1000 µs, below"},
        // A line whose power varies jumps at the layer's own speed, not capped by the device's.
        {"varying power at the layer's speed", [](JczLayer& l) { l.params().speed = 90000.0f; },
         "speed of 90000 mm/s", true},
    };
    JczBoardRun run;
    ASSERT_TRUE(run.connectAndWaitReady());
    for (const Case& c : cases) {
        JczLayer layer(QStringLiteral("Refused"));
        c.set(layer);
        JczPlan plan;
        PathShape* square = plan.add(pathfix::square(10, 10, 20), true, layer);
        if (c.varyingPower)
            square->verts.edit()[0].c0x = 0.5f;
        QByteArray unused;
        EXPECT_FALSE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false)) << c.name;
        const QStringList lines = run.messages.all();
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("2: Layer Refused")) && lines.last().contains(QString::fromUtf8(c.words)))
            << c.name << ": " << lines.last().toStdString();
        EXPECT_EQ(run.worker().list.queuedCount(), 0) << c.name;
        EXPECT_EQ(run.worker().request.load(), JczRequest::Idle) << c.name;
    }
    QThread::msleep(50);
    EXPECT_TRUE(run.board->lists().isEmpty()) << "the board received no list";
}

// The layer's frequency reaches the board as a period code in one 16-bit
// word (fibre 2·10^7/f, the others 10^7/f), and a CO2 source times its pulse
// within that period in 50 ns ticks of another. Every frequency the board
// can take decodes back from the wire to the layer's own, the CO2 pulse to
// the layer's share of it; a frequency below the board's lowest, or a pulse
// longer than its word, is refused with the range and nothing is sent.
TEST(JczJobOutput, EveryFrequencyReachesTheBoardAsItsOwnOrIsRefusedWithTheRange)
{
    struct Row {
        int hz;
        float power;
        const char* refusal; // null: taken
    };
    struct Source {
        const char* name;
        int laserType;
        quint16 periodOp;
        double codeHz;
        QList<Row> rows;
    };
    const char* fibreLow = "below what this board can pulse (306 Hz)";
    const char* co2Low = "below what this board can pulse (153 Hz)";
    const QList<Source> sources = {
        {"fibre", 1, 0x801B, 2e7,
         {{20, 50, fibreLow}, {100, 50, fibreLow}, {300, 50, fibreLow}, {305, 50, fibreLow}, {306, 50, nullptr},
          {1000, 50, nullptr}, {20000, 50, nullptr}, {80000, 50, nullptr}, {600000, 50, nullptr}}},
        {"CO2", 0, 0x800A, 1e7,
         {{20, 50, co2Low}, {100, 50, co2Low}, {152, 50, co2Low}, {153, 50, nullptr}, {200, 80, "pulse length"},
          {1000, 100, nullptr}, {5000, 50, nullptr}, {20000, 30, nullptr}, {200000, 50, nullptr}}},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        JczBoardRun run({{QStringLiteral("Laser_Type"), source.laserType}});
        ASSERT_TRUE(run.connectAndWaitReady());
        for (const Row& row : source.rows) {
            SCOPED_TRACE(row.hz);
            JczLayer layer(QStringLiteral("Pulsed"), row.power);
            layer.params().frequency = row.hz;
            JczPlan plan;
            plan.add(pathfix::square(10, 10, 20), true, layer);
            const qsizetype before = run.board->lists().size();
            if (row.refusal) {
                QByteArray unused;
                EXPECT_FALSE(run.driver.GenerateCuts(plan.cuts, plan.job, unused, false));
                const QString said = run.messages.all().last();
                EXPECT_TRUE(said.startsWith(QStringLiteral("2: Layer Pulsed")) && said.contains(QLatin1String(row.refusal)))
                    << said.toStdString();
                EXPECT_EQ(run.worker().list.queuedCount(), 0);
                EXPECT_EQ(run.board->lists().size(), before) << "a list went out";
                continue;
            }
            ASSERT_TRUE(runJob(run, plan));
            QList<GalvoBoardRecord> periods, pulses;
            for (const QList<GalvoBoardRecord>& list : run.board->lists().mid(before))
                for (const GalvoBoardRecord& r : list) {
                    if (r.op == source.periodOp)
                        periods << r;
                    if (r.op == 0x800B)
                        pulses << r;
                }
            ASSERT_EQ(periods.size(), 1);
            const double code = periods[0].p[0];
            ASSERT_GE(code, 1.0);
            // The nearest code: the board's period within half a code of the layer's.
            EXPECT_NEAR(source.codeHz / code, row.hz, row.hz * 0.5 / code) << "sent as " << source.codeHz / code << " Hz";
            if (source.laserType == 0) {
                ASSERT_FALSE(pulses.isEmpty());
                EXPECT_NEAR(pulses.last().p[0] * 0.05, 1e6 / row.hz * row.power / 100.0, 0.05) << "µs of pulse";
            }
        }
    }
}

// A project file (an edited one, one of another version, a cut library's
// layer) can carry what no layer box offers: values below what their words
// hold, which wrapped round to the word's top (a polygon delay of -10 µs
// waited 655 ms at every corner, a jump speed of -100 mm/s ran at 86,000)
// or, for a Q pulse width of 0, were never sent, the board keeping the last
// job's. Each is refused with its range before anything is queued.
TEST(JczJobOutput, ValuesBelowTheirWordsFromAProjectFileAreRefusedWithTheRange)
{
    struct Row {
        const char* what;
        std::function<void(SubLayer&)> set;
        const char* refusal;
    };
    const auto timings = [](SubLayer& p) -> SubLayer& {
        p.OverrideGalvoTimings = true;
        return p;
    };
    const Row rows[] = {
        {"negative Q pulse width", [](SubLayer& p) { p.QPulseWidth = -200.0f; },
         "Q pulse width of -200 ns, below what this board can take (1 to 65535 ns)"},
        {"Q pulse width 0", [](SubLayer& p) { p.QPulseWidth = 0.0f; },
         "Q pulse width of 0 ns, below what this board can take (1 to 65535 ns)"},
        {"negative polygon delay", [&](SubLayer& p) { timings(p).Polygon_TC = -10; },
         "polygon delay of -10 µs, below what this board can take (0 to 655350 µs)"},
        {"negative minimum jump delay", [&](SubLayer& p) { timings(p).MinJumpDelay = -10; },
         "minimum jump delay of -10 µs, below what this board can take (0 to 655350 µs)"},
        {"negative maximum jump delay", [&](SubLayer& p) { timings(p).MaxJumpDelay = -10; },
         "maximum jump delay of -10 µs, below what this board can take (0 to 655350 µs)"},
        {"laser on delay beyond its sign word", [&](SubLayer& p) { timings(p).LaserOn_TC = -40000; },
         "laser on delay of -40000 µs, below what this board can take (-32767 to 32767 µs)"},
        {"negative jump speed", [&](SubLayer& p) { timings(p).JumpSpeed = -100.0f; },
         "jump speed of -100 mm/s, below what this board can take (0.597 to 78247.26 mm/s)"},
        {"jump speed 0", [&](SubLayer& p) { timings(p).JumpSpeed = 0.0f; },
         "jump speed of 0 mm/s, below what this board can take (0.597 to 78247.26 mm/s)"},
        {"negative power", [](SubLayer& p) { p.maxPower = -10.0f; },
         "power of -10 %, below what this board can take (0 to 1600.36 %)"},
    };
    const auto reset = qScopeGuard([] { resetLayerTables(); });
    QTemporaryDir folder;
    JczBoardRun run({{QStringLiteral("Laser_FiberType"), 1}, {QStringLiteral("Laser_QPulseWidthEnabled"), true}});
    ASSERT_TRUE(run.connectAndWaitReady());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString file = folder.filePath(QStringLiteral("edited.qvpj2"));
        {
            resetLayerTables();
            ProjectDocument written;
            row.set(layerSettingAt(0, false)->Params());
            PathShape* square = pathfix::polyline(pathfix::square(10, 10, 20), true).release();
            square->cutSetting = layerSettingAt(0, false);
            written.AddShape(square, true);
            ASSERT_TRUE(saveProjectFile(written, file, QStringLiteral("JCZFiber")).ok);
        }
        resetLayerTables(); // the values come from the file alone
        ProjectDocument document;
        ASSERT_TRUE(loadProjectFile(document, file).ok);
        CutBuilder cuts;
        cuts.build(document.AllShapes(false), Point2(), &run.driver, XForm());
        ASSERT_FALSE(cuts.output.isEmpty());
        JobSettings job;
        QByteArray unused;
        EXPECT_FALSE(run.driver.GenerateCuts(cuts, job, unused, false));
        const QString said = run.messages.all().last();
        EXPECT_TRUE(said.startsWith(QStringLiteral("2: Layer ")) && said.contains(QString::fromUtf8(row.refusal)))
            << said.toStdString();
        EXPECT_EQ(run.worker().list.queuedCount(), 0);
        EXPECT_EQ(run.worker().request.load(), JczRequest::Idle);
    }
    QThread::msleep(50);
    EXPECT_TRUE(run.board->lists().isEmpty()) << "the board received no list";
}

// A MOPA source's Q pulse width goes out in one word of nanoseconds: one
// beyond it is refused, one within it reaches the board as it is.
TEST(JczJobOutput, AQPulseWidthBeyondItsWordIsRefused)
{
    JczBoardRun run({{QStringLiteral("Laser_FiberType"), 1}, {QStringLiteral("Laser_QPulseWidthEnabled"), true}});
    ASSERT_TRUE(run.connectAndWaitReady());
    JczLayer wide(QStringLiteral("Wide"));
    wide.params().QPulseWidth = 70000.0f;
    JczPlan refused;
    refused.add(pathfix::square(10, 10, 20), true, wide);
    QByteArray unused;
    EXPECT_FALSE(run.driver.GenerateCuts(refused.cuts, refused.job, unused, false));
    EXPECT_TRUE(run.messages.all().last().contains(QStringLiteral("Q pulse width of 70000 ns")))
        << run.messages.all().last().toStdString();
    EXPECT_EQ(run.worker().list.queuedCount(), 0);

    JczLayer fits(QStringLiteral("Fits"));
    fits.params().QPulseWidth = 65000.0f;
    JczPlan taken;
    taken.add(pathfix::square(10, 10, 20), true, fits);
    ASSERT_TRUE(runJob(run, taken));
    const QList<GalvoBoardRecord> widths = run.board->listRecords(0x8026);
    ASSERT_EQ(widths.size(), 1);
    EXPECT_EQ(widths[0].p[1], 65000);
}

} // namespace jczjobtest
