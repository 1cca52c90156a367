// The Kqw driver's job output against the fake list-command library: the
// list calls of a job, every marking mode, the start-at block, the progress,
// the worker's end of the job and the refused layer values.
#include "CoreGui/laser/galvo/KqwCardFixture.h"

#include "EventRecorder.h"
#include "MessageCapture.h"
#include "base/DebugLogFlag.h"
#include "RecordingProgress.h"
#include "cutsettings/CutType.h"
#include "laser/framework/JobOutcome.h"

#include <gtest/gtest.h>

namespace {

constexpr double kTolerance = 0.001;

// The calls of the last job: from its set_start_list(1) to its set_end_of_list.
QList<KqwCall> jobCalls(const KqwFake& fake)
{
    const QList<KqwCall> all = fake.calls();
    qsizetype start = -1;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i] == KqwCall{"set_start_list", {1}})
            start = i;
    QList<KqwCall> out;
    for (qsizetype i = start; start >= 0 && i < all.size() && all[i].name != "set_end_of_list"; ++i)
        out << all[i];
    return out;
}

// The jumps and marks of the paths: after enable_laser, before disable_laser.
QList<KqwCall> moves(const KqwFake& fake)
{
    QList<KqwCall> out;
    bool inside = false;
    for (const KqwCall& c : jobCalls(fake)) {
        if (c.name == "enable_laser")
            inside = true;
        else if (c.name == "disable_laser")
            inside = false;
        else if (inside && (c.name == "jump_abs" || c.name == "mark_abs"))
            out << c;
    }
    return out;
}

int count(const QList<KqwCall>& calls, const char* name)
{
    return int(std::count_if(calls.begin(), calls.end(), [name](const KqwCall& c) { return c.name == name; }));
}

double offOutline(double x, double y, const QList<Point2>& o)
{
    double best = 1e9;
    for (qsizetype i = 0; i < o.size(); ++i) {
        const Point2 a = o[i], b = o[(i + 1) % o.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return best;
}

// A connected driver on the fake card, with a job plan to fill.
struct KqwJob {
    KqwFake fake;
    std::unique_ptr<KqwCardRun> run;
    JczLayer layer{QStringLiteral("C00")};
    JczPlan plan;

    explicit KqwJob(const QJsonObject& keys = {})
    {
        run = std::make_unique<KqwCardRun>(keys);
        connected = fake.loaded() && run->kqw().Connect();
    }
    bool generate()
    {
        QByteArray unused;
        return run->kqw().GenerateCuts(plan.cuts, plan.job, unused, false);
    }
    bool connected = false;
};

} // namespace

TEST(KqwJobOutput, SquareOnOneLayer)
{
    KqwJob job({{"MaxSpeed", 300.0}, {"Laser_Type", 1}});
    ASSERT_TRUE(job.connected);
    job.layer.params().speed = 500.0f;
    job.layer.params().frequency = 20000;
    job.layer.params().maxPower = 50.0f;
    job.layer.params().QPulseWidth = 120.0f;
    const QList<Point2> square = pathfix::square(10, 10, 20);
    job.plan.add(square, true, job.layer);
    ASSERT_TRUE(job.generate());
    const QList<KqwCall> calls = jobCalls(job.fake);
    EXPECT_TRUE(calls.contains(KqwCall{"set_mark_speed", {300}}));
    EXPECT_TRUE(calls.contains(KqwCall{"set_laser_pulses", {50.0, 25.0, 120}}));
    EXPECT_TRUE(calls.contains(KqwCall{"set_laser_power", {50}}));

    const QList<KqwCall> path = moves(job.fake);
    ASSERT_EQ(path.size(), 5); // one jump, four marks
    EXPECT_EQ(count(path, "jump_abs"), 1);
    for (const KqwCall& c : path)
        EXPECT_LE(offOutline(c.args[0] + 50.0, c.args[1] + 50.0, square), kTolerance) << c.args[0] << "," << c.args[1];
}

TEST(KqwJobOutput, MarkingModesOnTheCallLog)
{
    struct Case {
        const char* what;
        std::function<void(KqwJob&)> fill;
        std::function<void(KqwJob&)> check;
    };
    const std::vector<Case> cases = {
        {"two passes of a path ending at its first vertex jump once",
         [](KqwJob& j) {
             j.layer.params().numPasses = 2;
             j.plan.add(pathfix::square(10, 10, 20), true, j.layer);
         },
         [](KqwJob& j) {
             const QList<KqwCall> path = moves(j.fake);
             EXPECT_EQ(count(path, "jump_abs"), 1);
             EXPECT_EQ(count(path, "mark_abs"), 8);
         }},
        {"a line-dot layer with dot time 0.004 ms fires for the minimum time",
         [](KqwJob& j) {
             j.layer.params().dotMode = true;
             j.layer.params().dotTime = 0.004f;
             j.plan.add(pathfix::square(10, 10, 20), true, j.layer);
         },
         [](KqwJob& j) {
             const QList<KqwCall> calls = jobCalls(j.fake);
             EXPECT_EQ(count(calls, "laser_on_list"), 4);
             EXPECT_TRUE(calls.contains(KqwCall{"laser_on_list", {1}}));
             EXPECT_EQ(count(calls, "mark_abs"), 0);
         }},
        {"an image dot of factor 0.5 with delays 0.1 and 0.3 ms fires for 200",
         [](KqwJob& j) {
             j.layer.params().type = CutType_Image;
             j.layer.setting.ditherMode = 11;
             j.layer.params().startDelay = 0.1f;
             j.layer.params().endDelay = 0.3f;
             j.plan.add({{10, 10}, {10.1f, 10}}, false, j.layer, 0.5f);
         },
         [](KqwJob& j) {
             const QList<KqwCall> calls = jobCalls(j.fake);
             EXPECT_EQ(j.fake.named("laser_on_list"),
                       QList<KqwCall>({{"laser_on_list", {200}}, {"laser_on_list", {200}}}));
             EXPECT_TRUE(calls.contains(KqwCall{"long_delay", {100}}));
             EXPECT_TRUE(calls.contains(KqwCall{"long_delay", {300}}));
         }},
        {"a 0.04 mm wobble traces nine positions per circle",
         [](KqwJob& j) {
             j.layer.params().wobbleEnable = true;
             j.layer.params().wobbleSize = 0.04f;
             j.layer.params().wobbleStep = 1.0f;
             j.plan.add({{10, 10}, {13, 10}}, false, j.layer);
         },
         [](KqwJob& j) {
             const QList<KqwCall> path = moves(j.fake);
             ASSERT_GE(path.size(), 18);
             EXPECT_EQ(path.size() % 9, 0);
             EXPECT_EQ(path[0].name, "jump_abs");
             EXPECT_EQ(count(path, "jump_abs"), 1);
             const double cx = path[0].args[0], cy = path[0].args[1] - 0.02;
             EXPECT_NEAR(cx + 50.0, 10.0, kTolerance);
             EXPECT_NEAR(cy + 50.0, 10.0, kTolerance);
             for (int i = 0; i < 9; ++i)
                 EXPECT_NEAR(std::hypot(path[i].args[0] - cx, path[i].args[1] - cy), 0.02, 1e-6) << i;
             EXPECT_NEAR(path[8].args[0], path[0].args[0], 1e-6); // the circle closes at 2 pi
             EXPECT_NEAR(path[9].args[0] + 50.0, 11.0, kTolerance); // the next circle one step on
         }},
        {"a 1 mm grayscale segment at 0.1 mm interval gives 9 marks plus the end mark",
         [](KqwJob& j) {
             j.layer.params().type = CutType_Image;
             j.layer.setting.ditherMode = 9;
             j.layer.params().interval = 0.1f;
             PathShape* p = j.plan.add({{10, 10}, {11, 10}}, false, j.layer, 0.2f);
             p->verts.edit()[1].c0x = 0.8f;
         },
         [](KqwJob& j) {
             const QList<KqwCall> path = moves(j.fake);
             ASSERT_EQ(count(path, "mark_abs"), 10);
             for (int i = 1; i <= 10; ++i)
                 EXPECT_NEAR(path[i].args[0] + 50.0, 10.0 + 0.1 * i, kTolerance) << i;
             // the power before each of the nine and after them: 50 x 0.2
             int powers = 0;
             for (const KqwCall& c : jobCalls(j.fake))
                 powers += c == KqwCall{"set_laser_power", {10}} ? 1 : 0;
             EXPECT_EQ(powers, 10);
         }},
        {"varying power sets each segment's power",
         [](KqwJob& j) {
             PathShape* p = j.plan.add({{10, 10}, {11, 10}, {12, 10}}, false, j.layer, 0.2f);
             p->verts.edit()[1].c0x = 0.6f;
         },
         [](KqwJob& j) {
             QList<double> powers;
             for (const KqwCall& c : jobCalls(j.fake))
                 if (c.name == "set_laser_power")
                     powers << c.args[0];
             EXPECT_EQ(powers, QList<double>({50, 10, 30})); // the layer block, then each segment
         }},
        {"two paths on one layer send the layer block once",
         [](KqwJob& j) {
             j.plan.add(pathfix::square(10, 10, 5), true, j.layer);
             j.plan.add(pathfix::square(30, 30, 5), true, j.layer);
         },
         [](KqwJob& j) {
             const QList<KqwCall> calls = jobCalls(j.fake);
             EXPECT_EQ(count(calls, "set_delay_mode"), 1);
             EXPECT_EQ(count(calls, "set_laser_delays"), 1);
             EXPECT_EQ(count(moves(j.fake), "jump_abs"), 2);
         }},
        {"start at path 2, pass 1, primitive 3 skips what comes before",
         [](KqwJob& j) {
             j.layer.params().numPasses = 2;
             j.plan.add(pathfix::square(10, 10, 5), true, j.layer);
             j.plan.add(pathfix::square(20, 20, 5), true, j.layer);
             j.plan.add(pathfix::square(30, 30, 5), true, j.layer);
             j.plan.job.resumeEnabled = true;
             j.plan.job.resumePath = 2;
             j.plan.job.resumePass = 1;
             j.plan.job.resumePrimitive = 3;
         },
         [](KqwJob& j) {
             const QList<KqwCall> path = moves(j.fake);
             ASSERT_EQ(path.size(), 2);
             EXPECT_EQ(path[0], (KqwCall{"jump_abs", {30 - 50.0, 35 - 50.0}}));
             EXPECT_EQ(path[1], (KqwCall{"mark_abs", {30 - 50.0, 30 - 50.0}}));
         }},
        {"the laser is enabled, disabled and the beam sent to rest around the paths",
         [](KqwJob& j) { j.plan.add(pathfix::square(10, 10, 5), true, j.layer); },
         [](KqwJob& j) {
             const QList<KqwCall> calls = jobCalls(j.fake);
             ASSERT_GE(calls.size(), 3);
             EXPECT_EQ(calls[1], (KqwCall{"jump_abs", {0, 0}}));
             EXPECT_EQ(calls[2], (KqwCall{"enable_laser", {8000}}));
             EXPECT_EQ(calls.last(), (KqwCall{"get_input_pointer", {}}));
             EXPECT_EQ(calls[calls.size() - 2], (KqwCall{"jump_abs", {0, 0}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KqwJob job;
        ASSERT_TRUE(job.connected);
        c.fill(job);
        ASSERT_TRUE(job.generate());
        ASSERT_TRUE(job.run->waitIdle());
        c.check(job);
    }
}

TEST(KqwJobOutput, ProgressOfOnePrimitivePathsAndOfAnEmptyJob)
{
    RecordingProgressFactory progress;
    {
        KqwJob job;
        ASSERT_TRUE(job.connected);
        for (int i = 0; i < 200; ++i)
            job.plan.add({{10, 10.0f + 0.1f * i}, {20, 10.0f + 0.1f * i}}, false, job.layer);
        ASSERT_TRUE(job.generate());
        ASSERT_EQ(progress.logs.size(), 1);
        const ProgressLog& log = *progress.logs[0];
        EXPECT_EQ(log.ranges, (QList<QPair<int, int>>{{0, 10000}}));
        ASSERT_FALSE(log.values.isEmpty());
        EXPECT_EQ(log.values.last(), 10000);
        EXPECT_TRUE(std::is_sorted(log.values.begin(), log.values.end()));
        EXPECT_FALSE(log.open);
        EXPECT_EQ(count(moves(job.fake), "mark_abs"), 200);
        ASSERT_TRUE(job.run->waitIdle());
    }

    // A job that counts nothing (a path without primitives) divides by no total.
    KqwJob empty;
    ASSERT_TRUE(empty.connected);
    PathShape* p = empty.plan.add({{10, 10}}, false, empty.layer);
    ASSERT_TRUE(p->prims.isEmpty());
    EXPECT_TRUE(empty.generate());
    EXPECT_EQ(progress.logs.last()->values.last(), 10000);
    EXPECT_TRUE(moves(empty.fake).isEmpty());
}

TEST(KqwJobOutput, WorkerExecutesListOneToTheEnd)
{
    for (const bool runTool : {false, true}) {
        SCOPED_TRACE(runTool ? "a run tool drives the series" : "a single job");
        EventRecorder events;
        appStartupRecord().multiPartRun.store(runTool);
        KqwJob job;
        ASSERT_TRUE(job.connected);
        job.plan.add(pathfix::square(10, 10, 20), true, job.layer);
        ASSERT_TRUE(job.generate());
        ASSERT_TRUE(job.run->waitIdle());
        QCoreApplication::processEvents();
        appStartupRecord().multiPartRun.store(false);
        const QStringList names = job.fake.names();
        const qsizetype end = names.lastIndexOf("set_end_of_list");
        const qsizetype executed = names.lastIndexOf("execute_list");
        EXPECT_GT(executed, end);
        EXPECT_EQ(job.fake.named("execute_list"), QList<KqwCall>({{"execute_list", {1}}}));
        EXPECT_TRUE(job.run->messages.has(QStringLiteral("0: Job completed in 0:00")))
            << job.run->messages.all().join('\n').toStdString();
        EXPECT_EQ(events.codes().contains(1025), !runTool);
        EXPECT_EQ(job.run->kqw().GetJobProgress(), -1.0f);
        EXPECT_TRUE(job.fake.named("set_laser_control").contains(KqwCall{"set_laser_control", {0}}));
    }
}

// The card idle at the list's end: a run the library ended with an error (part
// of the list never reached the card) is never called completed and gives no
// done mark, yet the busy output goes back to idle as at any end.
TEST(KqwJobOutput, AListTheLibraryEndedWithAnErrorIsNeverCompleted)
{
    constexpr int32_t kSendFailed = 0x220003;
    const struct {
        const char* what;
        int32_t runError;
        bool completed;
    } runs[] = {{"every part reached the card", 0, true}, {"a part never reached the card", kSendFailed, false}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        EventRecorder events;
        KqwJob job({{"BusyPortBit", 1}, {"BusyBitHigh", true}, {"DoneMarkPortBit", 2}});
        ASSERT_TRUE(job.connected);
        job.fake.script("run_error", r.runError);
        job.plan.add(pathfix::square(10, 10, 20), true, job.layer);
        ASSERT_TRUE(job.generate());
        ASSERT_TRUE(job.run->waitIdle());
        QCoreApplication::processEvents();
        const QString all = job.run->messages.all().join('\n');
        EXPECT_EQ(job.run->messages.anyStartsWith(QStringLiteral("0: Job completed")), r.completed) << all.toStdString();
        EXPECT_EQ(job.run->messages.has(QStringLiteral("%1: %2").arg(MsgStatus).arg(jobStateUnknownText())), !r.completed)
            << all.toStdString();
        EXPECT_EQ(events.codes().contains(1025), r.completed);
        const QList<KqwCall> writes = job.fake.named("write_io_port_mask");
        EXPECT_TRUE(writes.contains(KqwCall{"write_io_port_mask", {0x0, 0x2}})) << "busy back to idle";
        const bool doneMark = std::any_of(writes.begin(), writes.end(), [](const KqwCall& c) {
            return c.args.size() == 2 && int(c.args[1]) == 0x4 && int(c.args[0]) == 0x4;
        });
        EXPECT_EQ(doneMark, r.completed) << "the done mark";
        EXPECT_EQ(job.run->kqw().GetJobProgress(), -1.0f);
        EXPECT_TRUE(job.fake.named("set_laser_control").contains(KqwCall{"set_laser_control", {0}}));
    }
}

TEST(KqwJobOutput, LayerValuesThatCannotBeWrittenRefuseTheJob)
{
    struct Case {
        const char* what;
        std::function<void(JczLayer&)> set;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"wobble step 0",
         [](JczLayer& l) {
             l.params().wobbleEnable = true;
             l.params().wobbleStep = 0.0f;
         },
         "2: Layer C00 has a wobble step of 0 mm, which must be above 0. The job was not started."},
        {"frequency 0", [](JczLayer& l) { l.params().frequency = 0; },
         "2: Layer C00 has a frequency of 0 Hz, which must be above 0. The job was not started."},
        {"grayscale interval 0",
         [](JczLayer& l) {
             l.params().type = CutType_Image;
             l.setting.ditherMode = 9;
             l.params().interval = 0.0f;
         },
         "2: Layer C00 has a grayscale interval of 0 mm, which must be above 0. The job was not started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KqwJob job;
        ASSERT_TRUE(job.connected);
        c.set(job.layer);
        job.plan.add(pathfix::square(10, 10, 20), true, job.layer);
        const qsizetype before = job.fake.calls().size();
        EXPECT_FALSE(job.generate());
        EXPECT_EQ(job.fake.calls().size(), before);
        EXPECT_TRUE(job.run->messages.has(QString::fromUtf8(c.text))) << job.run->messages.all().join('\n').toStdString();
        EXPECT_FALSE(job.run->kqw().listRunning());
    }
}

TEST(KqwJobOutput, DebugLogSpellsEveryListCall)
{
    MessageCapture capture;
    setDebugLogFlag(true);
    {
        KqwJob job({{"BusyPortBit", 1}, {"BusyBitHigh", true}});
        ASSERT_TRUE(job.connected);
        job.plan.add(pathfix::square(10, 10, 20), true, job.layer);
        ASSERT_TRUE(job.generate());
        ASSERT_TRUE(job.run->waitIdle());
    }
    setDebugLogFlag(false);
    const QStringList lines = capture.messages();
    for (const char* line : {"orv_count_cards() returned: 1", "orv_acquire_card(0) returned: 0", "orv_select_card(0);",
                             "orv_set_start_list(1);", "orv_jump_abs(0,0);", "orv_enable_laser(8000);",
                             "orv_set_jump_speed(4000);", "orv_set_delay_mode(true,200,400,10);",
                             "orv_set_mark_speed(500);", "orv_jump_abs(-40,-40);", "orv_mark_abs(-20,-40);",
                             "orv_disable_laser(8000);", "orv_get_input_pointer();", "orv_set_end_of_list();",
                             "orv_execute_list(1);", "orv_set_laser_control(false);",
                             "orv_write_io_port_mask( 0x0, 0x2 );", "orv_set_laser_mode(ORV_FIBER,false);"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

TEST(KqwJobOutput, PowerPulsesAndSecondSourceByLaserType)
{
    struct Case {
        const char* what;
        QJsonObject keys;
        bool altSource;
        QList<KqwCall> expected; // the layer block's power, pulse and source calls, in order
    };
    const std::vector<Case> cases = {
        {"fibre", {{"Laser_Type", 1}}, false,
         {{"set_laser_power", {50}}, {"set_laser_pulses", {50, 25, 120}}}},
        {"CO2 with the analog output", {{"Laser_Type", 0}, {"Laser_AnalogEnabled", true}}, false,
         {{"set_laser_power", {50}}, {"write_da_x_list", {1, 50}}, {"set_laser_pulses", {50, 25, 0}}}},
        {"UV", {{"Laser_Type", 2}}, false, {{"set_laser_pulses", {50, 120, 0}}}},
        {"fibre with the second source chosen",
         {{"Laser_Type", 1}, {"ChooseLaser2PortBit", 6}, {"ChooseLaser2BitHigh", true}, {"Laser2_AnalogEnabled", true}},
         true,
         {{"set_laser_power", {50}},
          {"set_laser_pulses", {50, 25, 120}},
          {"write_da_x_list", {1, 50}},
          {"write_io_port_mask_list", {64, 64}}}},
    };
    const QStringList kinds = {"set_laser_power", "set_laser_pulses", "write_da_x_list", "write_io_port_mask_list"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KqwJob job(c.keys);
        ASSERT_TRUE(job.connected);
        job.layer.params().frequency = 20000;
        job.layer.params().QPulseWidth = 120.0f;
        job.layer.params().useAltSource = c.altSource;
        job.plan.add(pathfix::square(10, 10, 20), true, job.layer);
        ASSERT_TRUE(job.generate());
        QList<KqwCall> layerBlock, ending;
        bool afterPaths = false;
        for (const KqwCall& call : jobCalls(job.fake)) {
            afterPaths = afterPaths || call.name == "mark_abs";
            if (kinds.contains(call.name))
                (afterPaths ? ending : layerBlock) << call;
        }
        EXPECT_EQ(layerBlock, c.expected);
        // The second source is switched off at the end of the job.
        const bool secondPort = c.keys.contains("ChooseLaser2PortBit");
        EXPECT_EQ(ending.contains(KqwCall{"write_io_port_mask_list", {0, 64}}), secondPort);
        ASSERT_TRUE(job.run->waitIdle());
    }
}
