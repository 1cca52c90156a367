#include "mainwindow/LaserEventSignals.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The sessions of a program with no window: the translation stands alone.
class LaserEventSignalsTest : public ::testing::Test
{
protected:
    ProjectSession project{SessionState::Own};
    MachineSession machine{SessionState::Own};
    LaserEventSignals translation{project, machine};
};

// The events whose argument is the change's subject hand it on with the signal.
TEST_F(LaserEventSignalsTest, ArgumentsRideAlongWithTheirSignals)
{
    CutSetting layer;
    QList<CutSetting*> layers;
    QObject::connect(&project, &ProjectSession::cutSettingChanged, &project,
                     [&](CutSetting* changed) { layers.append(changed); });
    EXPECT_TRUE(translation.announce(LaserEvent_Arg(LE_CutSettingChanged, &layer)));
    EXPECT_TRUE(translation.announce(LaserEvent(LE_CutSettingChanged)));
    EXPECT_EQ(layers, (QList<CutSetting*>{&layer, nullptr})) << "a plain event names no layer";

    int source = 0;
    QList<void*> sources;
    QObject::connect(&machine, &MachineSession::toolSettingsChanged, &machine,
                     [&](void* changedBy) { sources.append(changedBy); });
    EXPECT_TRUE(translation.announce(LaserEvent_Arg(LE_ToolSettingsChanged, &source)));
    EXPECT_EQ(sources, QList<void*>{&source});
}

// The preferences' requests are the translation's own signals; codes nobody
// follows are not taken and announce nothing.
TEST_F(LaserEventSignalsTest, PreferenceRequestsAreItsOwnAndUnfollowedCodesAreNotTaken)
{
    QSignalSpy save(&translation, &LaserEventSignals::savePreferencesRequested);
    QSignalSpy reload(&translation, &LaserEventSignals::reloadPreferencesRequested);
    EXPECT_TRUE(translation.announce(LaserEvent(LE_SavePreferences)));
    EXPECT_TRUE(translation.announce(LaserEvent(LE_ReloadPreferences)));
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(reload.count(), 1);

    QSignalSpy device(&machine, &MachineSession::deviceChanged);
    QSignalSpy shapes(&project, &ProjectSession::shapesChanged);
    for (int code : {int(LE_WorkspaceOriginChanged), int(LE_CameraNotice), 1028, 1099}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(translation.announce(LaserEvent(code)));
    }
    EXPECT_EQ(device.count() + shapes.count() + save.count() + reload.count(), 2);
}

} // namespace
