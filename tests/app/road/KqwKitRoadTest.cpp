// The program as the build makes it, its Kqw marker on the network: the kit's libraries beside the
// program (the siblings found through $ORIGIN, as a user's copy finds them) and the kit's fake
// card on loopback answering as a protocol-7 board. A 20 mm square and a 10 mm circle on two
// layers of their own speed, power and frequency are started from the laser panel; what the card
// was told to mark is read back from its records and held against the drawing after the lens
// transform. Runs with the real list-command library only: pointed at the fake library, or with
// the library's list encoding broken, no stroke reaches the card.
#include "dialogs/EULAViewer.h"

#include "AccessibleProgramRun.h"
#include "DebugLogTimes.h"
#include "GlobalStateFixture.h"
#include "TestFiles.h"

#include "fakecard/CardMarks.h"
#include "fakecard/FakeCard.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/EllipseShape.h"
#include "shapes/path/PathShape.h"
#include "CoreGui/shapes/GroupFixtures.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cmath>
#include <optional>

namespace {

using kittest::CardMarks;
using kittest::DevicePoint;
using kittest::MarkedStroke;

constexpr int kRoadTimeoutMs = 60000;
constexpr double kField = 110.0;            // mm, the device's field
constexpr double kUnitsPerMm = 65535.0 / kField;
constexpr double kCentre = 32768.0;
constexpr double kOffsetX = 1.25, kOffsetY = -0.75;  // the field's offset of the lens transform
constexpr double kTolerance = 0.01;         // mm
// Stop's reset at the card within this of the press as the program's debug log records it (or of
// the card answering again): the pointer's way to the program is the test's, not the program's.
constexpr auto kStopReachesWithin = std::chrono::milliseconds(1000);
constexpr auto kStopPressLogged = "Stop: the driver is told to stop";
using Clock = std::chrono::steady_clock;

// What goes wrong on the link as Stop is pressed mid-job.
enum class StopFault {
    None,
    LostReply,            // one reply lost while marking, then Stop
    LostAsStopIsPressed,  // the next reply lost, Stop's own maybe
    SilentThenBack,       // the card takes nothing and answers nothing until after the press
    RepliesLostThenBack,  // the card takes every packet but its replies are lost until after the press
};

// One layer of the drawing and what the card must be told for it.
struct RoadLayer {
    int index;
    float speed;     // mm/s
    float power;     // percent
    int frequency;   // Hz
};
constexpr RoadLayer kSquareLayer{0, 400.0f, 40.0f, 30000};
constexpr RoadLayer kCircleLayer{1, 800.0f, 70.0f, 60000};

struct Mm {
    double x, y;
};

// A card point back in field millimetres: the lens transform undone (the field's offset, galvo 2
// inverted).
Mm toMm(const DevicePoint& p)
{
    return {(p[0] - kCentre) / kUnitsPerMm + kField / 2 - kOffsetX, -(p[1] - kCentre) / kUnitsPerMm + kField / 2 - kOffsetY};
}

double distanceToSquare(const Mm& p)
{
    const double dx = std::max({20.0 - p.x, p.x - 40.0, 0.0});
    const double dy = std::max({20.0 - p.y, p.y - 40.0, 0.0});
    const double outside = std::hypot(dx, dy);
    if (outside > 0)
        return outside;
    return std::min({p.x - 20.0, 40.0 - p.x, p.y - 20.0, 40.0 - p.y});
}

double distanceToCircle(const Mm& p)
{
    return std::abs(std::hypot(p.x - 75.0, p.y - 70.0) - 5.0);
}

// A shape's box in field millimetres, as Frame traces it.
struct Box {
    const char* shape;
    double left, top, right, bottom;
};
constexpr Box kShapeBoxes[] = {{"square", 20, 20, 40, 40}, {"circle", 70, 65, 80, 75}};

double distanceToOutline(const Mm& p, const Box& b)
{
    const double dx = std::max({b.left - p.x, p.x - b.right, 0.0});
    const double dy = std::max({b.top - p.y, p.y - b.bottom, 0.0});
    if (dx > 0 || dy > 0)
        return std::hypot(dx, dy);
    return std::min({p.x - b.left, b.right - p.x, p.y - b.top, b.bottom - p.y});
}

// The corners of the box that no point reached.
QStringList cornersMissed(const Box& b, const std::vector<DevicePoint>& points)
{
    QStringList missed;
    for (const Mm corner : {Mm{b.left, b.top}, Mm{b.right, b.top}, Mm{b.right, b.bottom}, Mm{b.left, b.bottom}}) {
        const bool reached = std::any_of(points.begin(), points.end(), [&](const DevicePoint& p) {
            const Mm at = toMm(p);
            return std::hypot(at.x - corner.x, at.y - corner.y) < kTolerance;
        });
        if (!reached)
            missed << QStringLiteral("(%1, %2)").arg(corner.x).arg(corner.y);
    }
    return missed;
}

bool onABox(const Mm& p)
{
    return std::any_of(std::begin(kShapeBoxes), std::end(kShapeBoxes),
                       [&](const Box& b) { return distanceToOutline(p, b) < kTolerance; });
}

double distanceToSegment(const Mm& p, const Mm& a, const Mm& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
    const double t = squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The jumps that neither go round a shape's box nor travel straight from one box to the next (a
// run of points off the boxes lies on the line between the box points before and after it; the
// first run starts where the head was). At most a few, for the message.
QStringList offTheBoxesAndTheirTravel(const std::vector<DevicePoint>& points)
{
    std::vector<Mm> at;
    for (const DevicePoint& p : points)
        at.push_back(toMm(p));
    QStringList off;
    for (size_t first = 0; first < at.size();) {
        if (onABox(at[first])) {
            ++first;
            continue;
        }
        size_t end = first;
        while (end < at.size() && !onABox(at[end]))
            ++end;
        const Mm from = first > 0 ? at[first - 1] : at[first];
        const Mm to = end < at.size() ? at[end] : at[end - 1];
        for (size_t k = first; k < end && off.size() < 8; ++k)
            if (distanceToSegment(at[k], from, to) >= kTolerance)
                off << QStringLiteral("(%1, %2)").arg(at[k].x, 0, 'f', 3).arg(at[k].y, 0, 'f', 3);
        first = end;
    }
    return off;
}

// The stroke's speed over all its pieces, in mm/s.
double speedOf(const MarkedStroke& stroke)
{
    double sum = 0;
    for (const double s : stroke.pieceSpeeds)
        sum += s;
    return stroke.pieceSpeeds.empty() ? 0 : sum / double(stroke.pieceSpeeds.size()) / kUnitsPerMm;
}

class KqwKitRoad : public GlobalStateFixture, protected AccessibleProgramRun
{
protected:
    KqwKitRoad() : AccessibleProgramRun(kRoadTimeoutMs) {}

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "xdotool or dbus-daemon is not installed";
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
        kittest::DiscoveryReply reply;
        reply.state = 1;  // bound to this host already: no bind goes out by broadcast
        reply.boundHost = "127.0.0.1";
        card.discovery().set(reply);
        writeSettings();
        writeProject();
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    // The user's one machine: a Kqw marker at the card's network address.
    void writeSettings()
    {
        const QJsonObject keys{{"Laser_Type", 1},        {"Laser_FiberType", 0},  {"MaxSpeed", 5000.0},
                               {"FieldOffsetX", kOffsetX}, {"FieldOffsetY", kOffsetY}, {"Galvo_2_Sign", -1.0},
                               // The laser panel's Start marks at once, framing first aside.
                               {"RequireFrameBeforeStart", false}};
        const QJsonObject device{{"Name", "KQWFiber"},  {"DisplayName", "Marker"},
                                 {"Type", "UDP"},       {"Info", QString::fromStdString(card.address())},
                                 {"GUID", "kqw-road"},  {"Width", kField},
                                 {"Height", kField},    {"Settings", keys}};
        const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                                {"DeviceList", QJsonArray{device}},
                                {"DefaultDevice", 0},
                                {"OutputTolerance", 0.005}};
        writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
    }

    static CutSetting* layer(const RoadLayer& l)
    {
        CutSetting* setting = layerSettingAt(l.index, false);
        setting->Params().speed = l.speed;
        setting->Params().maxPower = l.power;
        setting->Params().frequency = l.frequency;
        return setting;
    }

    // The square from (20, 20) to (40, 40) on layer 0, the circle about (75, 70) on layer 1.
    void writeProject()
    {
        resetLayerTables();
        ProjectDocument document;
        PathShape* square = groupfix::square(20.0f, 20.0f, 20.0f);
        square->cutSetting = layer(kSquareLayer);
        document.AddShape(square, true);
        auto* circle = new EllipseShape;
        circle->SetSize({5.0f, 5.0f});
        circle->SetTransform(XForm(1, 0, 0, 1, 75.0f, 70.0f));
        circle->cutSetting = layer(kCircleLayer);
        document.AddShape(circle, true);
        ASSERT_TRUE(saveProjectFile(document, projectPath(), QStringLiteral("KQWFiber")).ok);
        resetLayerTables();
    }

    // In place of the drawing: one closed outline of this many points on the square's layer, a
    // list of as many marks that goes to the card in many packets.
    void writeProjectOfMarks(int points)
    {
        resetLayerTables();
        ProjectDocument document;
        PathShape* outline = pathfix::polyline(pathfix::regularPolygon(points, {55, 55}, 30), true).release();
        outline->cutSetting = layer(kSquareLayer);
        document.AddShape(outline, true);
        ASSERT_TRUE(saveProjectFile(document, projectPath(), QStringLiteral("KQWFiber")).ok);
        resetLayerTables();
    }

    QString projectPath() const { return home.filePath("kqw-road.qvpj2"); }

    bool waitFor(const std::function<bool()>& condition) { return waitWhileRunning(condition); }

    // The kit's own log of the run (the library logs under the program's state folder).
    QString kitLog() const
    {
        QString all;
        QDirIterator files(home.path(), {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (path.contains(QStringLiteral("kit-logs")) && file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
        return all;
    }

    // The texts the main window shows in its labels (the status line among them).
    QStringList windowTexts() { return widgets.names(QStringLiteral("kqw-road"), QStringLiteral("label")); }
    bool windowSays(const QString& start)
    {
        const QStringList texts = windowTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); });
    }

    // Every text the window showed whenever it was read since the last clear: a status that a
    // later one replaced counts too.
    void look()
    {
        for (const QString& text : windowTexts())
            if (!shown.contains(text))
                shown << text;
    }
    bool windowSaid(const QString& start) const
    {
        return std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.startsWith(start); });
    }
    QStringList shown;

    bool click(const QString& role, const QString& name)
    {
        const QRect where = showing(QStringLiteral("kqw-road"), role, name);
        if (where.isEmpty())
            return false;
        clickAt(where);
        return true;
    }

    // Started, with the card found through the device's network address and acquired.
    void startConnected()
    {
        ASSERT_TRUE(startProgram({QStringLiteral("-d"), projectPath()}));
        ASSERT_FALSE(windowNamed("^kqw-road").isEmpty()) << "the main window did not show";
        ASSERT_TRUE(waitFor([&] { return !board.commands().empty(); })) << "the card was never opened";
    }

    // The job started from the laser panel, the card marking it and held there until released;
    // its state is read while it marks. What the window shows from the press on is kept (look).
    void startHeldJob()
    {
        ASSERT_NO_FATAL_FAILURE(startConnected());
        board.holdWhenMarking();
        shown.clear();
        ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Start")));
        ASSERT_TRUE(waitFor([&] {
            look();
            return board.running() && board.records().size() > 20;
        })) << "nothing was marked";
        const int polls = board.statePolls();
        ASSERT_TRUE(waitFor([&] {
            look();
            return board.statePolls() > polls + 10;
        })) << "the card's state was not read";
    }

    // When the card was first told its run control word (0xAA10: 1 reset) or pause word (0xAA2C:
    // 0x0500 pause, 0 resume) since the command of this index, if it was.
    std::optional<Clock::time_point> whenCardWasTold(uint16_t code, uint16_t word, size_t since = 0) const
    {
        const auto sent = board.commandBytes();
        const auto times = board.commandTimes();  // read after: at least as many
        for (size_t i = since; i < sent.size(); ++i)
            if (sent[i].size() >= 4 && (sent[i][0] << 8 | sent[i][1]) == code && (sent[i][2] << 8 | sent[i][3]) == word)
                return times.at(i);
        return std::nullopt;
    }
    bool cardWasTold(uint16_t code, uint16_t word, size_t since = 0) const
    {
        return whenCardWasTold(code, word, since).has_value();
    }
    // When the first reset packet reached the card (taken by it or not) since the packet of this index.
    std::optional<Clock::time_point> whenResetWentOut(size_t since) const
    {
        const auto packets = card.received();
        const auto times = card.receivedTimes();  // read after: at least as many
        for (size_t i = since; i < packets.size(); ++i) {
            std::vector<uint8_t> payload;
            uint8_t control = 0;
            if (kittest::CardFrame::decode(packets[i], payload, control) && (control & 0x80) && payload.size() >= 4
                && (payload[0] << 8 | payload[1]) == kRunControl && (payload[2] << 8 | payload[3]) == kReset)
                return times.at(i);
        }
        return std::nullopt;
    }
    static constexpr uint16_t kRunControl = 0xAA10, kReset = 1, kPauseCode = 0xAA2C, kPause = 0x0500;

    // Whether the window said the job completed at any reading since the last clear and while the
    // card's state was read this many times more (the card still marking all along). Its status
    // line goes on to the job's running time within a second.
    bool saidCompletedOverPolls(int more)
    {
        const int polls = board.statePolls();
        EXPECT_TRUE(waitFor([&] {
            look();
            return board.statePolls() > polls + more;
        })) << "the card's state was not read";
        return windowSaid(QStringLiteral("Job completed"));
    }

    void stopMidJob(StopFault fault);
    // What the window shows at least 2 s after Stop and once the program has asked the card on
    // past the driver's steps (its polls).
    QStringList statusLater(Clock::time_point stopped)
    {
        EXPECT_TRUE(cardAsksOn(40)) << "the program stopped asking the card";
        while (Clock::now() < stopped + std::chrono::seconds(2))
            QThread::msleep(50);
        return windowTexts();
    }
    // The job's outcome on the status line, not the card found again.
    static void expectStatusLine(const QStringList& texts, const QString& outcome)
    {
        const auto starts = [&](const QString& text) {
            return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(text); });
        };
        EXPECT_TRUE(starts(outcome)) << texts.join('\n').toStdString();
        EXPECT_FALSE(starts(QStringLiteral("Found "))) << texts.join('\n').toStdString();
    }
    // Until the card has received this many more packets than now (the program asks on).
    bool cardAsksOn(size_t more)
    {
        const size_t asked = card.receivedCount();
        return waitFor([&] { return card.receivedCount() > asked + more; });
    }

    kittest::FakeCard card{true};
    kittest::FakeBoard7& board = card.board7();
};

} // namespace

TEST_F(KqwKitRoad, TheSquareAndTheCircleAreMarkedWithTheirLayersSettings)
{
    ASSERT_NO_FATAL_FAILURE(startHeldJob());
    // The card reports it still marks: the window must not say the job completed, however often
    // the program reads the card's state.
    EXPECT_FALSE(saidCompletedOverPolls(20)) << shown.join('\n').toStdString();
    EXPECT_TRUE(board.running());
    board.holdRun(false);
    EXPECT_TRUE(waitFor([&] { return windowSays(QStringLiteral("Job completed in ")); }))
        << windowTexts().join('\n').toStdString();

    const CardMarks marks = kittest::cardMarks(board.records());
    ASSERT_EQ(marks.strokes.size(), 2u) << "one stroke a shape";
    struct Expected {
        const char* shape;
        double (*distance)(const Mm&);
        RoadLayer layer;
        double length;
    } expected[] = {{"square", distanceToSquare, kSquareLayer, 80.0}, {"circle", distanceToCircle, kCircleLayer, 10 * M_PI}};
    for (size_t i = 0; i < 2; ++i) {
        const Expected& e = expected[i];
        const MarkedStroke& stroke = marks.strokes[i];
        SCOPED_TRACE(e.shape);
        double worst = 0, length = 0;
        for (size_t k = 0; k < stroke.points.size(); ++k) {
            worst = std::max(worst, e.distance(toMm(stroke.points[k])));
            if (k > 0) {
                const Mm a = toMm(stroke.points[k - 1]), b = toMm(stroke.points[k]);
                length += std::hypot(b.x - a.x, b.y - a.y);
            }
        }
        EXPECT_LT(worst, kTolerance);
        EXPECT_NEAR(length, e.length, 0.1) << "the whole outline, once";
        EXPECT_NEAR(speedOf(stroke), e.layer.speed, e.layer.speed * 0.01);
        EXPECT_EQ(stroke.periodTicks, uint32_t(std::lround(48000.0 / (e.layer.frequency / 1000.0))));
        EXPECT_EQ(stroke.power, uint16_t(int(e.layer.power) * 65535 / 100));
    }
}

// Pause holds the card where it is, Resume lets it go on, and the job completes.
TEST_F(KqwKitRoad, PauseAndResumeReachTheCardAndTheJobCompletes)
{
    ASSERT_NO_FATAL_FAILURE(startHeldJob());
    ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Pause")));
    ASSERT_TRUE(waitFor([&] {
        look();
        return board.paused();
    })) << "the pause did not reach the card";
    EXPECT_TRUE(cardWasTold(kPauseCode, kPause));
    board.holdRun(false);  // only the card's pause holds it now
    EXPECT_FALSE(saidCompletedOverPolls(10)) << shown.join('\n').toStdString();
    EXPECT_TRUE(board.running()) << "paused, the card went on to the end";
    ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Resume")));
    EXPECT_TRUE(waitFor([&] { return !board.paused(); })) << "the resume did not reach the card";
    EXPECT_TRUE(cardWasTold(kPauseCode, 0));
    EXPECT_TRUE(waitFor([&] { return windowSays(QStringLiteral("Job completed in ")); }))
        << windowTexts().join('\n').toStdString();
    EXPECT_FALSE(board.running());
    EXPECT_EQ(kittest::cardMarks(board.records()).strokes.size(), 2u) << "one stroke a shape: the list was not sent again";
}

// Stop while the card marks, under each fault of the link: the reset reaches the card within a
// second of the program taking the press (also while the card answers nothing: the state is then
// unknown, never taken for the job's end), the card stops marking, and the window never says the
// job completed. After a lost reply and a silent card the status line, read 2 s after Stop and
// once the program has asked the card on, shows the job's outcome, not the card found again. While
// nothing answers, the window is slow to answer its accessibility bus, so Stop is clicked where it
// was.
void KqwKitRoad::stopMidJob(StopFault fault)
{
    ASSERT_NO_FATAL_FAILURE(startHeldJob());
    const QRect stop = showing(QStringLiteral("kqw-road"), QStringLiteral("push button"), QStringLiteral("Stop"));
    ASSERT_FALSE(stop.isEmpty());
    const size_t before = board.commandBytes().size();
    const size_t packetsBefore = card.receivedCount();
    const bool silent = fault == StopFault::SilentThenBack || fault == StopFault::RepliesLostThenBack;
    switch (fault) {
    case StopFault::None: break;
    case StopFault::LostReply:
        card.dropNext(1);
        ASSERT_TRUE(cardAsksOn(3)) << "the program stopped asking after a lost reply";
        break;
    case StopFault::LostAsStopIsPressed: card.dropNext(1); break;
    case StopFault::SilentThenBack: card.dropNext(1000000); break;
    case StopFault::RepliesLostThenBack: card.loseRepliesNext(1000000); break;
    }
    if (silent)
        ASSERT_TRUE(cardAsksOn(20)) << "the program stopped asking";
    clickAt(stop);
    ASSERT_TRUE(debugLogShows(QString::fromLatin1(kStopPressLogged))) << "the program did not take the press";
    Clock::time_point from = onSteadyClock(*timeOfLine(debugLog(), QString::fromLatin1(kStopPressLogged)));
    if (silent) {
        // The reset goes to the card's address with the press, whether or not the card answers.
        std::optional<Clock::time_point> sent;
        EXPECT_TRUE(waitFor([&] { return (sent = whenResetWentOut(packetsBefore)).has_value(); }))
            << "no reset went to the silent card";
        if (sent) {
            EXPECT_LE(*sent - from, kStopReachesWithin)
                << "the reset went out after " << std::chrono::duration_cast<std::chrono::milliseconds>(*sent - from).count()
                << " ms";
        }
        if (fault == StopFault::RepliesLostThenBack)
            EXPECT_TRUE(waitFor([&] { return !board.running(); })) << "a card that lost only its replies marks on";
        expectStatusLine(statusLater(from), QStringLiteral("Job state unknown"));
        card.dropNext(0);
        card.loseRepliesNext(0);
        if (fault == StopFault::SilentThenBack)
            from = Clock::now(); // a card that took nothing obeys a reset once it takes packets again
    }
    shown.clear();
    EXPECT_TRUE(waitFor([&] {
        look();
        return cardWasTold(kRunControl, kReset, before) && !board.running();
    })) << "the card still marks (told the reset: "
        << cardWasTold(kRunControl, kReset, before) << ")\n"
        << kitLog().right(6000).toStdString();
    if (const auto reset = whenCardWasTold(kRunControl, kReset, before)) {
        EXPECT_LE(*reset - from, kStopReachesWithin)
            << "the reset came after " << std::chrono::duration_cast<std::chrono::milliseconds>(*reset - from).count() << " ms";
    }
    EXPECT_TRUE(waitFor([&] {
        look();
        return windowSaid(QStringLiteral("Job stopped"));
    })) << shown.join('\n').toStdString() << "\n"
        << debugLog().right(8000).toStdString();
    EXPECT_FALSE(windowSaid(QStringLiteral("Job completed"))) << shown.join('\n').toStdString();
    if (fault == StopFault::LostReply || silent)
        expectStatusLine(statusLater(from), QStringLiteral("Job stopped"));
}

TEST_F(KqwKitRoad, StopMidJobReachesTheCardAndNothingIsCompleted)
{
    stopMidJob(StopFault::None);
}

TEST_F(KqwKitRoad, StopAfterALostReplyReachesTheCardAndNothingIsCompleted)
{
    stopMidJob(StopFault::LostReply);
}

TEST_F(KqwKitRoad, StopAsAReplyIsLostReachesTheCardAndNothingIsCompleted)
{
    stopMidJob(StopFault::LostAsStopIsPressed);
}

TEST_F(KqwKitRoad, StopAfterLostRepliesReachesTheCardAndNothingIsCompleted)
{
    stopMidJob(StopFault::SilentThenBack);
}

TEST_F(KqwKitRoad, StopWhileTheCardsRepliesAreLostStopsItAtOnce)
{
    stopMidJob(StopFault::RepliesLostThenBack);
}

// The card refuses the job's packets from the second on: the kit sends no packet after the refused
// one (only that one again), and the window says the job's state is unknown, never that it
// completed.
TEST_F(KqwKitRoad, AJobWhosePacketTheCardRefusesIsNeverCompleted)
{
    ASSERT_NO_FATAL_FAILURE(startConnected());
    const size_t packetsBefore = card.receivedCount();
    card.refuseDataAfter(1);
    shown.clear();
    ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Start")));
    EXPECT_TRUE(waitFor([&] {
        look();
        return windowSays(QStringLiteral("Job state unknown"));
    })) << shown.join('\n').toStdString() << "\n"
        << kitLog().right(6000).toStdString();
    EXPECT_FALSE(windowSaid(QStringLiteral("Job completed"))) << shown.join('\n').toStdString();
    const auto data = card.receivedData(packetsBefore);
    ASSERT_GE(data.size(), 2u) << "the job's second packet never went out";
    const auto later = std::count_if(data.begin() + 2, data.end(), [&](const auto& p) { return p != data[1]; });
    EXPECT_EQ(later, 0) << "packets went out after the refused one";
}

// A list of 1,200 marks whose link is lost for a stretch in its middle (every packet, commands and
// data, goes unanswered), then comes back: the kit could not send the list whole, and the window
// says the job's state is unknown, never that it completed.
TEST_F(KqwKitRoad, AJobWhoseLinkIsLostForAWhileMidListIsNeverCompleted)
{
    ASSERT_NO_FATAL_FAILURE(writeProjectOfMarks(1200));
    ASSERT_NO_FATAL_FAILURE(startConnected());
    const size_t packetsBefore = card.receivedCount();
    card.loseAllAfterData(2, 40);
    shown.clear();
    ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Start")));
    EXPECT_TRUE(waitFor([&] {
        look();
        return windowSays(QStringLiteral("Job state unknown")) || windowSaid(QStringLiteral("Job completed"));
    })) << shown.join('\n').toStdString() << "\n"
        << kitLog().right(6000).toStdString();
    EXPECT_GE(card.receivedData(packetsBefore).size(), 3u) << "the outage came before the list's middle";
    // The card answers again: however often the program asks it on, nothing says the job completed.
    EXPECT_TRUE(waitFor([&] {
        look();
        return cardAsksOn(40);
    }));
    EXPECT_FALSE(windowSaid(QStringLiteral("Job completed"))) << shown.join('\n').toStdString() << "\n"
                                                              << kitLog().right(6000).toStdString();
    EXPECT_TRUE(windowSays(QStringLiteral("Job state unknown"))) << windowTexts().join('\n').toStdString();
}

// Frame traces each shape's box with the aiming beam only: the card is told jumps round the
// square's box and the circle's and straight from one to the other, no marked line (the whole
// job's rectangle, or one box missed, fails); closing the framing stops the card's loop.
TEST_F(KqwKitRoad, FrameTracesEachShapesBoxWithTheBeamOff)
{
    ASSERT_NO_FATAL_FAILURE(startConnected());
    board.clearLogs();
    ASSERT_TRUE(click(QStringLiteral("push button"), QStringLiteral("Frame")));
    ASSERT_FALSE(windowNamed(QStringLiteral("^Live Framing")).isEmpty()) << "the framing did not open";
    const auto everyCornerReached = [&] {
        const CardMarks marks = kittest::cardMarks(board.records());
        return std::all_of(std::begin(kShapeBoxes), std::end(kShapeBoxes),
                           [&](const Box& b) { return cornersMissed(b, marks.jumps).isEmpty(); });
    };
    EXPECT_TRUE(waitFor(everyCornerReached)) << "the framing did not go round every shape's box";
    const CardMarks marks = kittest::cardMarks(board.records());
    EXPECT_TRUE(marks.strokes.empty()) << "a line was marked while framing";
    for (const Box& b : kShapeBoxes)
        EXPECT_EQ(cornersMissed(b, marks.jumps).join(' ').toStdString(), "") << "corners of the " << b.shape << "'s box";
    EXPECT_EQ(offTheBoxesAndTheirTravel(marks.jumps).join(' ').toStdString(), "") << "framed off the shapes' boxes";
    const size_t before = board.commandBytes().size();
    press(windowNamed(QStringLiteral("^Live Framing")), QStringLiteral("Escape"));
    EXPECT_TRUE(gone(QStringLiteral("^Live Framing")));
    EXPECT_TRUE(waitFor([&] { return cardWasTold(kRunControl, kReset, before) && !board.running(); }))
        << "the frame loop still runs";
}
