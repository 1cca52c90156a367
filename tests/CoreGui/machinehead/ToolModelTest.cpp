#include "machinehead/ControlWidgetBase.h"
#include "EventRecorder.h"
#include "GlobalStateFixture.h"
#include "base/LaserEvent.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <limits>
#include <memory>

namespace {

// The jog fields of a device record, under the record's own names.
struct DeviceRecord {
    float MoveJogDistance = 10;
    float MoveJogZDistance = 10;
    float MoveJogSpeed = 13.333333f;
    float MoveJogZSpeed = 4.1666f;
    float ToolPower = 0;
    bool MoveJogFromOrigin = true;
    bool JogContinuous = false;
};

bool operator==(const DeviceRecord& a, const DeviceRecord& b)
{
    return a.MoveJogDistance == b.MoveJogDistance && a.MoveJogZDistance == b.MoveJogZDistance
           && a.MoveJogSpeed == b.MoveJogSpeed && a.MoveJogZSpeed == b.MoveJogZSpeed && a.ToolPower == b.ToolPower
           && a.MoveJogFromOrigin == b.MoveJogFromOrigin && a.JogContinuous == b.JogContinuous;
}

} // namespace

TEST(ToolSettings, SettersSignalOnlyChanges)
{
    ToolSettings settings;
    QSignalSpy spy(&settings, &ToolSettings::updated);
    int panel = 0;
    const float NaN = std::numeric_limits<float>::quiet_NaN();

    using FloatSetter = void (ToolSettings::*)(float, void*);
    for (FloatSetter set : {&ToolSettings::setJogStepXY, &ToolSettings::setJogStepZ, &ToolSettings::setJogSpeedXY,
                            &ToolSettings::setJogSpeedZ, &ToolSettings::setToolPower}) {
        spy.clear();
        (settings.*set)(0.0f, &panel);
        (settings.*set)(2.5f, &panel);
        (settings.*set)(2.5f, &panel);
        (settings.*set)(NaN, &panel);
        (settings.*set)(NaN, &panel);
        EXPECT_EQ(spy.size(), 3);
    }
    using BoolSetter = void (ToolSettings::*)(bool, void*);
    for (BoolSetter set : {&ToolSettings::setContinuousJog, &ToolSettings::setToolEnabled, &ToolSettings::setCoolant,
                           &ToolSettings::setVacuum, &ToolSettings::setUseDefaultSpeed}) {
        spy.clear();
        (settings.*set)(false, &panel);
        (settings.*set)(true, &panel);
        (settings.*set)(true, &panel);
        EXPECT_EQ(spy.size(), 1);
        EXPECT_EQ(spy[0][0].value<void*>(), &panel);
    }
    EXPECT_TRUE(settings.continuousJog() && settings.toolEnabled() && settings.coolant() && settings.vacuum());
}

TEST(ToolSettings, DefaultSpeedHidesStoredSpeeds)
{
    ToolSettings settings;
    settings.setJogSpeedXY(50, nullptr);
    settings.setJogSpeedZ(5, nullptr);
    settings.setUseDefaultSpeed(true, nullptr);
    EXPECT_EQ(settings.jogSpeedXY(), 0.0f);
    EXPECT_EQ(settings.jogSpeedZ(), 0.0f);
    settings.setUseDefaultSpeed(false, nullptr);
    EXPECT_EQ(settings.jogSpeedXY(), 50.0f);
    EXPECT_EQ(settings.jogSpeedZ(), 5.0f);
}

TEST(ToolSettings, GotoPosition)
{
    ToolSettings settings;
    QSignalSpy spy(&settings, &ToolSettings::updated);
    EXPECT_EQ(settings.gotoPosition(), ToolPosition::zero());
    EXPECT_EQ(settings.gotoFrame(), int(OriginMachine));

    settings.setGotoX(0, nullptr); // present with an equal value
    settings.setGotoY(7, nullptr);
    settings.setGotoPosition(ToolPosition(0, 7), nullptr);
    ToolPosition zOnly;
    zOnly.set(ToolPosition::Z, -1);
    settings.setGotoPosition(zOnly, nullptr);
    EXPECT_EQ(spy.size(), 2);
    EXPECT_EQ(settings.gotoPosition(), ToolPosition(0, 7, -1, 0));
}

TEST(ToolSettings, DeviceRecordRoundTrip)
{
    ToolSettings settings;
    DeviceRecord device;
    const DeviceRecord untouched = device;
    settings.setJogStepXY(99, nullptr);
    settings.storeToDevice(device);
    EXPECT_TRUE(device == untouched) << "nothing loaded yet: the device keeps its values";

    QSignalSpy spy(&settings, &ToolSettings::updated);
    device = {1, 2, 3, 4, 5, false, true};
    settings.loadFromDevice(device);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_TRUE(settings.loaded());
    EXPECT_EQ(settings.jogStepXY(), 1.0f);
    EXPECT_EQ(settings.jogStepZ(), 2.0f);
    EXPECT_EQ(settings.jogSpeedXY(), 3.0f);
    EXPECT_EQ(settings.jogSpeedZ(), 4.0f);
    EXPECT_EQ(settings.toolPower(), 5.0f);
    EXPECT_EQ(settings.gotoFrame(), int(OriginRelative));
    EXPECT_TRUE(settings.continuousJog());

    settings.setGotoFrame(OriginWork, nullptr);
    settings.setJogStepZ(0.5f, nullptr);
    DeviceRecord stored;
    settings.storeToDevice(stored);
    EXPECT_TRUE(stored == (DeviceRecord{1, 0.5f, 3, 4, 5, true, true}));
    settings.loadFromDevice(stored);
    EXPECT_EQ(settings.gotoFrame(), int(OriginMachine)) << "frame 2 is stored as true and comes back as 1";
}

class ToolModelEvents : public GlobalStateFixture
{
protected:
    EventRecorder mainWindow;
};

TEST_F(ToolModelEvents, SettingsChangesBecomeEventsUnlessSilent)
{
    int panel = 0;
    toolModel().settings().setJogStepXY(3, &panel);
    toolModel().settings().setJogStepXY(4, nullptr);
    toolModel().settings().setJogStepXY(4, &panel); // unchanged
    ASSERT_EQ(mainWindow.codes(), QVector<int>{LE_ToolSettingsChanged});
    EXPECT_EQ(mainWindow.events[0].arg, &panel);
    EXPECT_EQ(toolModel().settings().jogStepXY(), 4.0f);

    toolModel().connectSignals(); // a second call must not double the events
    toolModel().settings().setCoolant(true, &panel);
    EXPECT_EQ(mainWindow.codes().size(), 2);
}

TEST_F(ToolModelEvents, ResetRestoresDefaultsSilently)
{
    ToolModel& model = toolModel();
    DeviceRecord device{1, 2, 3, 4, 5, false, true};
    model.settings().loadFromDevice(device);
    model.settings().setGotoX(9, &device);
    model.state().setToolOn(true, &device);
    mainWindow.clear();

    model.reset();
    EXPECT_TRUE(mainWindow.events.isEmpty());
    EXPECT_FALSE(model.state().isToolOn());
    EXPECT_EQ(model.settings().gotoPosition(), ToolPosition::zero());
    EXPECT_EQ(model.settings().gotoFrame(), int(OriginMachine));
    EXPECT_EQ(model.settings().jogStepXY(), 0.0f);
    EXPECT_FALSE(model.settings().loaded());

    DeviceRecord other;
    const DeviceRecord before = other;
    model.settings().storeToDevice(other);
    EXPECT_TRUE(other == before);
}

namespace {
class Panel : public ControlWidgetBase
{
public:
    std::function<void(void*)> onUpdate;
    QVector<void*> senders;
    void updateControls(void* sender) override
    {
        senders.append(sender);
        if (onUpdate)
            onUpdate(sender);
    }
    void showPosition(const ToolPosition&) override {}
    void connectControls() override {}
};
} // namespace

TEST_F(ToolModelEvents, WidgetsRegisterForTheirLifetime)
{
    auto first = std::make_unique<Panel>();
    auto second = std::make_unique<Panel>();
    int origin = 0;
    toolModel().notifyWidgets(&origin);
    EXPECT_EQ(first->senders, QVector<void*>{&origin});
    EXPECT_EQ(second->senders, QVector<void*>{&origin});

    second.reset();
    toolModel().notifyWidgets(nullptr);
    EXPECT_EQ(first->senders.size(), 2);
}

TEST_F(ToolModelEvents, PanelOutlivingTheGlobalStateDoesNotRecreateIt)
{
    auto panel = std::make_unique<Panel>();
    resetAppStartupRecord();
    panel.reset();
    EXPECT_EQ(existingAppStartupRecord(), nullptr);
}

TEST_F(ToolModelEvents, WidgetClosedWhileNotifyingIsSkipped)
{
    // Whichever panel runs first closes the other; the other must not be called.
    std::unique_ptr<Panel> a = std::make_unique<Panel>();
    std::unique_ptr<Panel> b = std::make_unique<Panel>();
    a->onUpdate = [&](void*) { b.reset(); };
    b->onUpdate = [&](void*) { a.reset(); };
    toolModel().notifyWidgets(nullptr);
    EXPECT_TRUE((a == nullptr) != (b == nullptr));
}
