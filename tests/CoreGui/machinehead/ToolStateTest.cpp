#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "base/LaserEvent.h"
#include "machinehead/ToolState.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <cmath>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::string show(const ToolPosition& p)
{
    std::string out = "(";
    for (int i = 0; i < ToolPosition::AxisCount; ++i)
        out += (i ? ", " : "") + (p.has(i) ? std::to_string(p.value(i)) : std::string("absent"));
    return out + ")";
}

ToolPosition withAbsent(ToolPosition p, int axis)
{
    p.clear(axis);
    return p;
}

} // namespace

TEST(ToolPosition, ArithmeticKeepsOnlyAxesPresentOnBothSides)
{
    const ToolPosition a(10, 20, 30);   // A absent
    const ToolPosition b(1, 2, 3, 4);
    EXPECT_EQ(a - b, ToolPosition(9, 18, 27)) << show(a - b);
    EXPECT_EQ(b + withAbsent(a, ToolPosition::Y), withAbsent(ToolPosition(11, 22, 33), ToolPosition::Y));
    EXPECT_FALSE(ToolPosition().has(ToolPosition::X));
}

TEST(ToolPosition, AssignPresentCopiesChangedAxesOnly)
{
    ToolPosition target(1, 2);
    EXPECT_FALSE(target.assignPresent(ToolPosition(1, 2)));
    EXPECT_FALSE(target.assignPresent(ToolPosition()));

    ToolPosition source;
    source.set(ToolPosition::Z, 5);
    EXPECT_TRUE(target.assignPresent(source)); // absent here, present there
    EXPECT_EQ(target, ToolPosition(1, 2, 5));

    source.set(ToolPosition::Z, NaN);
    EXPECT_TRUE(target.assignPresent(source));
    EXPECT_TRUE(target.assignPresent(source)) << "NaN never equals, so it always counts as a change";
    EXPECT_TRUE(std::isnan(target.value(ToolPosition::Z)));
}

class ToolStateConversion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.updateFrameFromStatus(ToolPosition(100, 200), OriginMachine, nullptr);
        state.updateFrameFromStatus(ToolPosition(98, 197, 5, 0), OriginWork, nullptr);
        state.setWorkOffset(ToolPosition(2, 3, 0, 0), nullptr);
    }
    ToolState state;
};

TEST_F(ToolStateConversion, EveryFramePair)
{
    const ToolPosition p(10, 20, 1, 0);
    struct Case {
        int from, to;
        ToolPosition expected;
    } cases[] = {
        {OriginMachine, OriginWork, ToolPosition(8, 17, 1, 0)},
        {OriginWork, OriginMachine, ToolPosition(12, 23, 1, 0)},
        {OriginRelative, OriginMachine, ToolPosition(110, 220, 1, 0)}, // machine Z kept its reset 0
        {OriginRelative, OriginWork, ToolPosition(108, 217, 6, 0)},
        {OriginMachine, OriginRelative, ToolPosition(-90, -180, 1, 0)},
        {OriginWork, OriginRelative, ToolPosition(-88, -177, -4, 0)},
        {OriginWork, OriginWork, p},
        {OriginMachine, 3, p}, // unknown frames leave the position as it is
        {7, OriginMachine, p},
    };
    for (const Case& c : cases) {
        const ToolPosition got = state.convertPosition(p, c.from, c.to);
        EXPECT_EQ(got, c.expected) << c.from << "->" << c.to << " gave " << show(got);
    }
}

TEST_F(ToolStateConversion, AbsentAxesStayAbsent)
{
    EXPECT_EQ(state.convertPosition(ToolPosition(10, 20), OriginMachine, OriginWork), ToolPosition(8, 17));
    const ToolPosition noZ = withAbsent(ToolPosition(1, 2, 3, 4), ToolPosition::Z);
    EXPECT_EQ(state.convertPosition(noZ, OriginRelative, OriginMachine), withAbsent(ToolPosition(101, 202, 0, 4), ToolPosition::Z));
    EXPECT_EQ(state.convertPosition(ToolPosition(), OriginWork, OriginWork), ToolPosition());
}

TEST_F(ToolStateConversion, PositionByFrame)
{
    EXPECT_EQ(state.position(OriginMachine), ToolPosition(100, 200, 0, 0));
    EXPECT_EQ(state.position(OriginWork), ToolPosition(98, 197, 5, 0));
    EXPECT_EQ(state.position(OriginRelative), ToolPosition::zero());
    EXPECT_EQ(state.position(9), ToolPosition::zero());

    state.reset();
    EXPECT_EQ(state.position(OriginMachine), ToolPosition::zero());
    EXPECT_EQ(state.convertPosition(ToolPosition(10, 20), OriginMachine, OriginWork), ToolPosition(10, 20));
}

TEST(ToolState, SignalsOnlyRealChangesWithTheirSender)
{
    ToolState state;
    QSignalSpy spy(&state, &ToolState::updated);
    int me = 0;

    state.updateFromStatus(ToolPosition(5, 6), &me); // both frames take it
    EXPECT_EQ(state.position(OriginMachine), ToolPosition(5, 6, 0, 0));
    EXPECT_EQ(state.position(OriginWork), ToolPosition(5, 6, 0, 0));
    state.updateFromStatus(ToolPosition(5, 6), &me);
    state.updateFrameFromStatus(ToolPosition(5, 6), OriginMachine, &me);
    state.updateFrameFromStatus(ToolPosition(1, 1), OriginRelative, &me); // ignored frame
    state.setWorkOffset(ToolPosition::zero(), &me);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].value<void*>(), &me);

    state.setToolPower(0.0f, &me);
    state.setToolOn(false, &me);
    state.setCoolantOn(false, &me);
    state.setVacuumOn(false, &me);
    EXPECT_EQ(spy.size(), 1);

    state.setToolOn(true, &me);
    state.setCoolantOn(true, nullptr);
    state.setVacuumOn(true, &me);
    state.setToolPower(NaN, &me);
    state.setToolPower(NaN, &me);
    EXPECT_EQ(spy.size(), 6);
    EXPECT_EQ(spy[2][0].value<void*>(), nullptr);
    EXPECT_TRUE(state.isToolOn() && state.coolantOn() && state.vacuumOn());

    state.reset();
    EXPECT_EQ(spy.size(), 6) << "reset is silent";
    EXPECT_FALSE(state.isToolOn() || state.coolantOn() || state.vacuumOn());
    EXPECT_EQ(state.toolPower(), 0.0f);
}

// A device thread's status report reaches the main window as a 1043 event
// delivered on the GUI thread.
class ToolStateFromDeviceThread : public GlobalStateFixture
{
};

namespace {
class StatusThread : public QThread
{
public:
    ToolPosition report;
    int frame = OriginMachine;

protected:
    void run() override
    {
        ToolState& state = toolModel().state();
        state.updateFrameFromStatus(report, frame, this);
        state.updateFrameFromStatus(report, frame, this); // unchanged: no second event
        state.updateFromStatus(ToolPosition(), nullptr);  // nothing present: no change
    }
};

class ThreadCheckingRecorder : public EventRecorder
{
public:
    QThread* deliveredOn = nullptr;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(LE_ToolStateChanged))
            deliveredOn = QThread::currentThread();
        return EventRecorder::event(e);
    }
};
} // namespace

TEST_F(ToolStateFromDeviceThread, ArrivesAsEventOnGuiThread)
{
    ThreadCheckingRecorder mainWindow;
    StatusThread device;
    device.report = ToolPosition(12.5f, 7);
    device.start();
    ASSERT_TRUE(device.wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(mainWindow.events.isEmpty()) << "the queued call runs only when the GUI thread processes events";

    QCoreApplication::processEvents();
    ASSERT_EQ(mainWindow.codes(), QVector<int>{LE_ToolStateChanged});
    EXPECT_EQ(mainWindow.events[0].arg, &device);
    EXPECT_EQ(mainWindow.deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(toolModel().state().position(OriginMachine), ToolPosition(12.5f, 7, 0, 0));
}

TEST_F(ToolStateFromDeviceThread, SilentAndUnchangedReportsSendNothing)
{
    EventRecorder mainWindow;
    ToolState& state = toolModel().state();
    state.updateFrameFromStatus(ToolPosition(3, 4), OriginWork, nullptr);
    state.setToolOn(true, nullptr);
    state.updateFrameFromStatus(ToolPosition(3, 4), OriginWork, &mainWindow);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainWindow.events.isEmpty());
    EXPECT_TRUE(state.isToolOn());

    state.setToolOn(false, &mainWindow); // on the GUI thread the event is sent at once
    EXPECT_EQ(mainWindow.codes(), QVector<int>{LE_ToolStateChanged});
}
